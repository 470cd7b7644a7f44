#include "host/host.h"
#include "platform/core/stage.h"
#include "screens/game/game_scene.h"
#include "screens/menus/main_menu.h"
#include "shell/endless_scores.h"
#include "shell/shared_state.h"

// The pause is nothing but the shared pause state (the level timer stands still) and
// dialogShown (the board takes no new selection); everything already running plays on.
void GameScene::actPause(platform::Button*)
{
    // The game-over panel has no resume: a pause over it would leave the panel without its
    // buttons once resumed.
    if (nodes_.gameOverMask->visible())
        return;
    playEffect("ef.mp3");
    setGamePauseState(true);
    nodes_.pauseMask->setVisible(true);
    nodes_.replayButton->setVisible(true);
    nodes_.resumeButton->setVisible(true);
    nodes_.homeButton->setVisible(true);
    gesture_.dialogShown = true;
    // Enter after Esc resumes: the ring starts on RESUME, not on HOME, the first in reading
    // order.
    platform::Stage::get().setFocus(nodes_.resumeButton);
}

void GameScene::actResume(platform::Button*)
{
    playEffect("ef_click.mp3");
    setGamePauseState(false);
    // The help pages and their buttons stay until closed; a game-over panel stays as well.
    options_->state().helpMask->setVisible(false);
    nodes_.pauseMask->setVisible(false);
    nodes_.replayButton->setVisible(false);
    nodes_.resumeButton->setVisible(false);
    nodes_.homeButton->setVisible(false);
    gesture_.dialogShown = false;
}

void GameScene::actRePlay(platform::Button*)
{
    playEffect("ef_click.mp3");
    endEndlessRun();
    gesture_.dialogShown = false;
    restart();
}

void GameScene::actMainMenu(platform::Button*)
{
    endEndlessRun();
    // The lists only refer to nodes that go with this screen; empty them before it ends.
    board_.pieces.clear();
    nodes_.cellFlashEmitters.clear();
    nodes_.rowBlastEmitters.clear();
    nodes_.columnBlastEmitters.clear();
    nodes_.cellBloomEmitters.clear();
    nodes_.cellBurstEmitters.clear();
    std::unique_ptr<platform::Scene> menu = MainMenu::createScene();
    gesture_.dialogShown = false;
    // The pause state is left as it is: the next game screen clears it when it starts.
    platform::Stage::get().replaceScene(std::move(menu));
}

// The host hears of it (a phone's host shows its own board), and the game opens its own over the
// level, so that a replay without any host meets the same panel, pause and closing key as the
// window does.
void GameScene::actLeaderBoard(platform::Button*)
{
    host::onLeaderboard();
    openLeaderboard();
}

void GameScene::openLeaderboard()
{
    if (!leaderboard_)
        leaderboard_ = std::make_unique<LeaderboardOverlay>(
            *this, arrangement_.panels, [this](bool covered) { leaderboardCovers(covered); });
    leaderboard_->open();
}

bool GameScene::leaderboardOpen() const
{
    return leaderboard_ && leaderboard_->isOpen();
}

// Under the panel the board takes no selection and no other button a touch, and closing gives
// back the panel that was up before.
void GameScene::leaderboardCovers(bool covered)
{
    if (covered) {
        dialogUnderLeaderboard_ = gesture_.dialogShown;
        gesture_.dialogShown = true;
    } else {
        gesture_.dialogShown = dialogUnderLeaderboard_;
    }
    for (platform::Menu* m : {nodes_.buttonMenu, nodes_.serviceMenu, options_->state().optionsMenu})
        m->setVisible(!covered);
}

void GameScene::endEndlessRun()
{
    if (isEndlessMode())
        recordEndlessRun(endlessTotal(), match_.state().curLevel);
}

void GameScene::actRate(platform::Button*)
{
    host::onRate();
}

void GameScene::drawerOpened()
{
    nodes_.rateButton->setVisible(false);
    nodes_.leaderboardButton->setVisible(false);
}

void GameScene::drawerClosed()
{
    if (helpOpen())
        return;
    nodes_.rateButton->setVisible(true);
    nodes_.leaderboardButton->setVisible(true);
}

// Every other button of the screen lies above the help pages; while they are open they are
// hidden, and the drawer with them. So are the panels' pictures: their lettering would show
// through the help's shade around the pages.
void GameScene::helpOpened()
{
    for (platform::Button* b : {nodes_.pauseButton, nodes_.resumeButton, nodes_.replayButton,
                                nodes_.homeButton, nodes_.rateButton, nodes_.leaderboardButton})
        b->setVisible(false);
    options_->state().optionsMenu->setVisible(false);
    nodes_.panels->setVisible(false);
}

void GameScene::helpClosed()
{
    nodes_.panels->setVisible(true);
    options_->state().optionsMenu->setVisible(true);
    if (!options_->drawerOpen()) {
        nodes_.rateButton->setVisible(true);
        nodes_.leaderboardButton->setVisible(true);
    }
    showPanelButtons();
}

void GameScene::showPanelButtons()
{
    const bool paused = nodes_.pauseMask->visible();
    const bool over = nodes_.gameOverMask->visible();
    nodes_.pauseButton->setVisible(true);
    nodes_.resumeButton->setVisible(paused);
    nodes_.replayButton->setVisible(paused || over);
    nodes_.homeButton->setVisible(paused || over);
}

void GameScene::showNotice(const std::string& english)
{
    // Above the in-game buttons, below the board.
    if (!notice_)
        notice_ = std::make_unique<Notice>(*this, arrangement_.panels.share(0.5, 0.14),
                                           kNoticeFontSize * arrangement_.panels.scaleY());
    notice_->show(english);
    nodes_.noticeLabel = notice_->label();
}
