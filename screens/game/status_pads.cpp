/*
 * Builds the display around the board: the score and time bars, the score board with its label,
 * the marker, the pop-up pictures and the level number. Each sprite is handed to the node tree,
 * and nodes_ keeps plain pointers to those that are needed later. Places and sizes come from the
 * arrangement's frames, so the same code serves tall and wide screens. The piece scales in board_
 * must be set before initPads, which sizes the level title by them.
 */
#include "screens/common/z_order.h"
#include "screens/game/game_scene.h"
#include "screens/layout.h"

#include "platform/core/label.h"
#include "platform/core/progress_bar.h"
#include "platform/core/sprite.h"
#include "shell/asset_names.h"
#include "shell/scaling.h"
#include "shell/shared_state.h"

namespace {

using namespace zorder::game;
constexpr int kBarInFrameZ = 3; // inside its frame
// In the score board's units as well, since the label is its child and is scaled with it.
constexpr float kScoreFontSize = 42;
constexpr platform::Color kScoreColor{250, 245, 161, 255};
// In the score board's own units: the score grows to the right of this point.
constexpr platform::Vec2 kScoreTextPlace{16, 38};

// A bar fills from the lower-left corner of its frame and takes the frame's scale.
platform::ProgressBar* addBarTo(platform::Sprite* frame, const char* picture, float percent)
{
    auto bar = platform::ProgressBar::create(picture);
    bar->setPosition(0, 0);
    bar->setAnchor({0, 0});
    bar->setPercentage(percent);
    return frame->add(std::move(bar), kBarInFrameZ);
}

} // namespace

void GameScene::buildBarsAndScore()
{
    const layout::DesignFrame& pads = arrangement_.pads;
    auto scoreFrame = platform::Sprite::create("coin_probar_bg.png");
    // In design units this is (320, 912): 0.5 x 640 and 0.8028 x 1136.
    scoreFrame->setPosition(pads.share(0.5, 0.8028169014084507));
    nodes_.scoreBarFrame = pads.stretch(add(std::move(scoreFrame), kPadZ));
    nodes_.scoreBar = addBarTo(nodes_.scoreBarFrame, "coin_probar.png", 0);

    auto timeFrame = platform::Sprite::create("time_probar_bg.png");
    timeFrame->setPosition(pads.share(0.717, 0.7654));
    nodes_.timeBarFrame = pads.stretch(add(std::move(timeFrame), kPadZ));
    // Starts full, while the score bar starts empty.
    nodes_.timeBar = addBarTo(nodes_.timeBarFrame, "time_probar.png", 100);
    // Endless mode has no time limit to show.
    const bool timed = !isEndlessMode();
    // Both nodes are built in either mode and only hidden in endless mode, so their pointers are
    // set there too.
    nodes_.timeBarFrame->setVisible(timed);
    nodes_.timeBar->setVisible(timed);

    auto topBar = platform::Sprite::create("top_bar_bg.png");
    topBar->setPosition(pads.designRate(320, 1044));
    pads.stretch(add(std::move(topBar), kTopBarZ));

    auto board = platform::Sprite::create("score_bg.png");
    board->setPosition(pads.designRate(147, 1044));
    nodes_.scoreBoard = pads.stretch(add(std::move(board), kPadZ));

    auto label = platform::Label::create("", "impact.ttf", kScoreFontSize);
    label->setAlignment(platform::HAlign::Left, platform::VAlign::Top);
    label->setColor(kScoreColor);
    label->setText("0");
    label->setPosition(kScoreTextPlace);
    // The anchor is the middle of the left edge: a longer number grows to the right and stays
    // centred on the same height.
    label->setAnchor({0, 0.5f});
    nodes_.scoreLabel = nodes_.scoreBoard->add(std::move(label), kLabelZ);

    // Kept apart from the marker's current position, which is what the flying copies aim at. In a
    // uniform frame with origin (100, 0) and unit 0.5 it is (140.75, 481.5).
    nodes_.scoreMarkerHome = pads.designRate(81.5f, 963);
    auto marker = platform::Sprite::create("probar_07.png");
    marker->setPosition(nodes_.scoreMarkerHome);
    nodes_.scoreMarker = pads.stretch(add(std::move(marker), kMarkerZ));
}

void GameScene::initPads()
{
    // Scale 0 keeps them out of sight until a praise or the no-moves notice pops them up.
    auto popUp = [this](const char* picture) {
        auto sprite = platform::Sprite::create(picture);
        // Centred in the panels' frame, not in the pads' frame that holds the rest.
        sprite->setPosition(arrangement_.panels.share(0.5, 0.5));
        sprite->setScale(0);
        return add(std::move(sprite), kPopUpZ);
    };
    nodes_.goodSprite = popUp("good.png");
    nodes_.greatSprite = popUp("great.png");
    nodes_.excellentSprite = popUp("excellent.png");
    nodes_.noMovesNotice = popUp("NOMOREMOVES.png");

    // Must be set before the digits below are chosen from it.
    match_.state().curLevel = isEndlessMode() ? 1 : getCurrentLevelNum();

    auto title = platform::Sprite::create("level.png");
    const layout::DesignFrame& pads = arrangement_.pads;
    title->setPosition(pads.share(0.68046875, 0.9150528169014085));
    // The title takes the piece scale times the frame's scale, unlike the pads, which take the
    // frame's scale alone.
    title->setScale(board_.pieceScaleX * pads.scaleX(), board_.pieceScaleY * pads.scaleY());
    nodes_.levelTitle = add(std::move(title), kLevelZ);

    // Level 37 gives 3 and 7; level 5 gives 0 and 5, so a leading zero has a picture too.
    const int tens = match_.state().curLevel / 10;
    const int units = match_.state().curLevel % 10;
    auto tensDigit = platform::Sprite::create(digitPictureName(tens));
    auto unitsDigit = platform::Sprite::create(digitPictureName(units));
    // One factor for both axes keeps the digits in shape where the frame stretches unevenly.
    tensDigit->setScale(pads.scaleY());
    tensDigit->setPosition(pads.designRate(530, 1042));
    nodes_.levelTensDigit = add(std::move(tensDigit), kLevelZ);
    // The pointer is taken while unitsDigit still owns the sprite; the move below empties it.
    nodes_.levelUnitsDigit = unitsDigit.get();
    showLevelNumber(match_.state().curLevel);
    // As a child of the tens digit, the units digit takes on its place and scale, so it gets no
    // frame scale of its own.
    nodes_.levelTensDigit->add(std::move(unitsDigit), kLevelZ);
    // Endless mode shows its level too: the number the rising target belongs to.
}
