#include "screens/game/game_scene.h"
#include "screens/layout.h"

#include "platform/core/menu.h"
#include "platform/core/sprite.h"
#include "shell/fish_catalogue.h"
#include "shell/scaling.h"
#include "shell/shared_state.h"

#include <memory>
#include <utility>

namespace {

constexpr int kFishCatalogueSize = 61;

constexpr int kBackgroundZ = 0;
constexpr int kSeaDecorZ = 1;
constexpr int kBoardMaskZ = 5;
constexpr int kSelectFrameZ = 9;
constexpr int kMaskZ = 20;
constexpr int kMenuZ = 50;
constexpr int kCrabZ = 51;
constexpr int kCrabFrames = 4;
// The help buttons join the button menu before the pause buttons exist, yet the menu lists
// the pause buttons first; a lower z inside the menu puts them there.
constexpr int kPauseButtonsZ = -1;

} // namespace

bool GameScene::init()
{
    level_.scoreBarFrozen = true;
    level_.displayScore = 0;
    resetFishTexture(kFishCatalogueSize);
    gesture_.reshuffling = false;

    // A cancelled batch is deliberately left unrouted.
    setTouchHandlers({
        .began = [this](const std::vector<platform::Touch>& t) { onTouchesBegan(t); },
        .moved = [this](const std::vector<platform::Touch>& t) { onTouchesMoved(t); },
        .ended = [this](const std::vector<platform::Touch>& t) { onTouchesEnded(t); },
        // A touch the system takes away selects nothing and swaps nothing; it only ends a
        // long press.
        .cancelled = [this](const std::vector<platform::Touch>&) { hint_.pressHeld = false; },
    });
    setUpdateHook([this](float dt) { update(dt); });
    // Paused or endless, the hook only places the key cursor, which input alone moves.
    setUpdateHookIdle([] { return isGamePause() || isEndlessMode(); });
    setKeyHandlers({
        .key = [this](const platform::KeyPress& k) { return onKey(k); },
        .focus = [this](bool gained) { onFocus(gained); },
    });

    buildScreenNodes();

    gesture_.dialogShown = false;
    initBoard();
    buildKeyCursor();
    initPads();
    buildHudNumbers();
    restart();
    return true;
}

void GameScene::buildScreenNodes()
{
    const platform::Vec2 middle = layout::share(0.5, 0.5);

    auto background = platform::Sprite::create("GAMEBACKGROUND.jpg");
    background->setPosition(middle);
    layout::stretch(add(std::move(background), kBackgroundZ));

    auto sea = platform::Sprite::create(underSeaAry[0]);
    sea->setPosition(0, 0);
    sea->setAnchor({0, 0});
    nodes_.seaDecor = layout::stretch(add(std::move(sea), kSeaDecorZ));

    buildHelpPages();
    // The button menu joins the layer last, above the service menu; it exists from here so that
    // the help buttons can go into it.
    auto buttons = platform::Menu::create();
    nodes_.buttonMenu = buttons.get();
    buildHelpButtons(nodes_.buttonMenu);
    buildCrab(kCrabZ, false);

    auto service = platform::Menu::create();
    service->setPosition(0, 0);
    auto leaderboard = platform::Button::create("leaderboard.png", "leaderboard.png",
                                                [this](platform::Button* b) { actLeaderBoard(b); });
    leaderboard->setPosition(layout::designRate(175, 50.5f));
    nodes_.leaderboardButton = layout::stretch(service->addButton(std::move(leaderboard)));
    auto rate = platform::Button::create("moregame.png", "moregame.png",
                                         [this](platform::Button* b) { actRate(b); });
    rate->setPosition(layout::designRate(260.5f, 50.5f));
    nodes_.rateButton = layout::stretch(service->addButton(std::move(rate)));
    nodes_.serviceMenu = add(std::move(service), kMenuZ);

    startCrabAnimation(kCrabFrames);
    buildDrawer();

    auto mask = platform::Sprite::create("ball_mask.png");
    mask->setPosition(0, float(getScreenHeight()));
    mask->setAnchor({0, 1});
    nodes_.boardMask = layout::stretch(add(std::move(mask), kBoardMaskZ));

    buildBarsAndScore();

    nodes_.panels = add(std::make_unique<platform::Node>(), kMaskZ);
    auto paused = platform::Sprite::create("gamemask.png");
    paused->setPosition(middle);
    paused->setVisible(false);
    nodes_.pauseMask = layout::stretch(nodes_.panels->add(std::move(paused)));

    auto over = platform::Sprite::create("gamemask1.png");
    over->setPosition(middle);
    over->setVisible(false);
    nodes_.gameOverMask = layout::stretch(nodes_.panels->add(std::move(over)));

    buildHelpMask(kMaskZ);

    // Placed and shown by the gesture, scaled to a piece by the board.
    auto marker = platform::Sprite::create("ball_border.png");
    marker->setVisible(false);
    nodes_.selectFrame = add(std::move(marker), kSelectFrameZ);

    // The pause and home buttons show their _down picture as the normal face.
    auto pause = platform::Button::create("btn_pause_down.png", "btn_pause.png",
                                          [this](platform::Button* b) { actPause(b); });
    pause->setPosition(0, 0);
    pause->setAnchor({0, 0});
    layout::stretch(pause.get());
    auto replay = platform::Button::create("replay.png", "replay_down.png",
                                           [this](platform::Button* b) { actRePlay(b); });
    replay->setPosition(layout::share(0.75, 0.35));
    layout::stretch(replay.get());
    replay->setVisible(false);
    auto resume = platform::Button::create("resume.png", "resume_down.png",
                                           [this](platform::Button* b) { actResume(b); });
    resume->setPosition(layout::share(0.5, 0.35));
    layout::stretch(resume.get());
    resume->setVisible(false);
    auto home = platform::Button::create("home_down.png", "home.png",
                                         [this](platform::Button* b) { actMainMenu(b); });
    home->setPosition(layout::share(0.25, 0.35));
    layout::stretch(home.get());
    home->setVisible(false);

    buttons->setPosition(0, 0);
    nodes_.pauseButton = buttons->addButton(std::move(pause), kPauseButtonsZ);
    nodes_.resumeButton = buttons->addButton(std::move(resume), kPauseButtonsZ);
    nodes_.replayButton = buttons->addButton(std::move(replay), kPauseButtonsZ);
    nodes_.homeButton = buttons->addButton(std::move(home), kPauseButtonsZ);
    add(std::move(buttons), kMenuZ);
}
