#include "screens/game/game_scene.h"
#include "screens/common/z_order.h"
#include "screens/layout.h"

#include "platform/core/menu.h"
#include "platform/core/sprite.h"
#include "shell/fish_catalogue.h"
#include "shell/level_targets.h"
#include "shell/progress.h"
#include "shell/scaling.h"
#include "shell/shared_state.h"

#include <memory>
#include <utility>

namespace {

constexpr int kFishCatalogueSize = 61;

using namespace zorder::game;
constexpr int kCrabFrames = 4;
// The help buttons join the button menu before the pause buttons exist, yet the menu lists
// the pause buttons first; a lower z inside the menu puts them there.
constexpr int kPauseButtonsZ = -1;

} // namespace

bool GameScene::init()
{
    arrangement_ = gameLayout();
    options_ = std::make_unique<OptionsOverlay>(
        *this, arrangement_.corner, arrangement_.panels,
        OptionsOverlay::Hooks{.drawerOpened = [this] { drawerOpened(); },
                              .drawerClosed = [this] { drawerClosed(); },
                              .helpOpened = [this] { helpOpened(); },
                              .helpClosed = [this] { helpClosed(); }});
    // The targets and the progress records hold levels 1 to 99 only: once level 99 is reached
    // the game stays on it.
    match_ = Match({getCurLevelScore, getCurLevelTime, kLevelCount}, isEndlessMode(), 1,
                   gameRandom(), this);
    level_.scoreBarFrozen = true;
    match_.state().displayScore = 0;
    resetFishTexture(kFishCatalogueSize);
    match_.state().reshuffling = false;

    setUpdateHook([this](float dt) { update(dt); });
    // Paused or endless, with no timer of the match to run, the hook only places the key cursor,
    // which input alone moves.
    setUpdateHookIdle(
        [this] { return (isGamePause() || isEndlessMode()) && !match_.timersPending(); });

    buildScreenNodes();

    gesture_.dialogShown = false;
    initBoard();
    buildKeyCursor();
    initPads();
    buildHudNumbers();
    restart();
    return true;
}

void GameScene::addShadeUnder(platform::Sprite* panel)
{
    const layout::DesignFrame& frame = arrangement_.panels;
    if (frame.stretched)
        return;
    auto shade = platform::Sprite::create("mainmask.png");
    // In the panel's own units: its middle, as wide as the screen.
    shade->setPosition(320, 568);
    shade->setScale(static_cast<float>(getScreenWidth() / (640 * frame.unit)), 1);
    panel->add(std::move(shade), -1);
}

void GameScene::buildScreenNodes()
{
    const GameLayout& at = arrangement_;
    const platform::Vec2 middle = at.panels.share(0.5, 0.5);

    if (at.background.stretched) {
        auto background = platform::Sprite::create("GAMEBACKGROUND.jpg");
        background->setPosition(at.background.share(0.5, 0.5));
        at.background.stretch(add(std::move(background), kBackgroundZ));
    } else {
        add(layout::coverSprite("GAMEBACKGROUND.jpg"), kBackgroundZ);
    }

    auto sea = platform::Sprite::create(underSeaAry[0]);
    sea->setPosition(0, 0);
    sea->setAnchor({0, 0});
    nodes_.seaDecor = at.sea.stretch(add(std::move(sea), kSeaDecorZ));
    // Across a wide screen the sea floor goes on, copy after copy.
    for (int i = 1; i <= at.seaCopies; ++i) {
        auto more = platform::Sprite::create(underSeaAry[0]);
        more->setPosition(at.sea.design(640.0 * i, 0));
        more->setAnchor({0, 0});
        at.sea.stretch(add(std::move(more), kSeaDecorZ));
    }

    options_->buildHelpPages();
    // The button menu joins the layer last, above the service menu; it exists from here so that
    // the help buttons can go into it.
    auto buttons = platform::Menu::create();
    nodes_.buttonMenu = buttons.get();
    options_->buildHelpButtons(nodes_.buttonMenu);
    options_->buildCrab(kCrabZ, false);

    auto service = platform::Menu::create();
    service->setPosition(0, 0);
    auto leaderboard = platform::Button::create("leaderboard.png", "leaderboard.png",
                                                [this](platform::Button* b) { actLeaderBoard(b); });
    leaderboard->setPosition(at.corner.designRate(175, 50.5f));
    nodes_.leaderboardButton = at.corner.stretch(service->addButton(std::move(leaderboard)));
    auto rate = platform::Button::create("moregame.png", "moregame.png",
                                         [this](platform::Button* b) { actRate(b); });
    rate->setPosition(at.corner.designRate(260.5f, 50.5f));
    nodes_.rateButton = at.corner.stretch(service->addButton(std::move(rate)));
    nodes_.serviceMenu = add(std::move(service), kMenuZ);

    options_->startCrabAnimation(kCrabFrames);
    options_->buildDrawer();

    auto mask = platform::Sprite::create("ball_mask.png");
    mask->setPosition(at.board.stretched ? platform::Vec2{0, float(getScreenHeight())}
                                         : at.board.design(0, 1136));
    mask->setAnchor({0, 1});
    nodes_.boardMask = at.board.stretch(add(std::move(mask), kBoardMaskZ));

    buildBarsAndScore();

    nodes_.panels = add(std::make_unique<platform::Node>(), kMaskZ);
    auto paused = platform::Sprite::create("gamemask.png");
    paused->setPosition(middle);
    paused->setVisible(false);
    nodes_.pauseMask = at.panels.stretch(nodes_.panels->add(std::move(paused)));

    auto over = platform::Sprite::create("gamemask1.png");
    over->setPosition(middle);
    over->setVisible(false);
    nodes_.gameOverMask = at.panels.stretch(nodes_.panels->add(std::move(over)));

    options_->buildHelpMask(kMaskZ);
    // On a wide screen the panels' pictures keep their shape in the middle; a plain shade
    // under each dims the rest of the screen with them.
    for (platform::Sprite* panel :
         {nodes_.pauseMask, nodes_.gameOverMask, options_->state().helpMask})
        addShadeUnder(panel);

    // Placed and shown by the gesture, scaled to a piece by the board.
    auto marker = platform::Sprite::create("ball_border.png");
    marker->setVisible(false);
    nodes_.selectFrame = add(std::move(marker), kSelectFrameZ);

    // The pause and home buttons show their _down picture as the normal face.
    auto pause = platform::Button::create("btn_pause_down.png", "btn_pause.png",
                                          [this](platform::Button* b) { actPause(b); });
    pause->setPosition(at.corner.stretched ? platform::Vec2{0, 0} : at.corner.design(0, 0));
    pause->setAnchor({0, 0});
    at.corner.stretch(pause.get());
    auto replay = platform::Button::create("replay.png", "replay_down.png",
                                           [this](platform::Button* b) { actRePlay(b); });
    replay->setPosition(at.panels.share(0.75, 0.35));
    at.panels.stretch(replay.get());
    replay->setVisible(false);
    auto resume = platform::Button::create("resume.png", "resume_down.png",
                                           [this](platform::Button* b) { actResume(b); });
    resume->setPosition(at.panels.share(0.5, 0.35));
    at.panels.stretch(resume.get());
    resume->setVisible(false);
    auto home = platform::Button::create("home_down.png", "home.png",
                                         [this](platform::Button* b) { actMainMenu(b); });
    home->setPosition(at.panels.share(0.25, 0.35));
    at.panels.stretch(home.get());
    home->setVisible(false);

    buttons->setPosition(0, 0);
    nodes_.pauseButton = buttons->addButton(std::move(pause), kPauseButtonsZ);
    nodes_.resumeButton = buttons->addButton(std::move(resume), kPauseButtonsZ);
    nodes_.replayButton = buttons->addButton(std::move(replay), kPauseButtonsZ);
    nodes_.homeButton = buttons->addButton(std::move(home), kPauseButtonsZ);
    add(std::move(buttons), kMenuZ);
}
