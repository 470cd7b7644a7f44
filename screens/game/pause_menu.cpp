#include "host/host.h"
#include "platform/core/stage.h"
#include "screens/game/game_scene.h"
#include "screens/menus/main_menu.h"
#include "shell/shared_state.h"

// The pause is nothing but the shared pause state (the level timer stands still) and
// dialogShown (the board takes no new selection); everything already running plays on.
void GameScene::actPause(platform::Button*)
{
    // The game-over panel has no resume: a pause over it would leave the panel without its
    // buttons once resumed.
    if (gameOverMask->visible())
        return;
    playEffect("ef.mp3");
    setGamePauseState(true);
    pauseMask->setVisible(true);
    replayButton->setVisible(true);
    resumeButton->setVisible(true);
    homeButton->setVisible(true);
    dialogShown = true;
}

void GameScene::actResume(platform::Button*)
{
    playEffect("ef_click.mp3");
    setGamePauseState(false);
    // The help pages and their buttons stay until closed; a game-over panel stays as well.
    helpMask->setVisible(false);
    pauseMask->setVisible(false);
    replayButton->setVisible(false);
    resumeButton->setVisible(false);
    homeButton->setVisible(false);
    dialogShown = false;
}

void GameScene::actRePlay(platform::Button*)
{
    playEffect("ef_click.mp3");
    dialogShown = false;
    restart();
}

void GameScene::actMainMenu(platform::Button*)
{
    // The lists only refer to nodes that go with this screen; empty them before it ends.
    pieces.clear();
    cellFlashEmitters.clear();
    rowBlastEmitters.clear();
    columnBlastEmitters.clear();
    cellBloomEmitters.clear();
    cellBurstEmitters.clear();
    std::unique_ptr<platform::Scene> menu = MainMenu::createScene();
    dialogShown = false;
    // The pause state is left as it is: the next game screen clears it when it starts.
    platform::Stage::get().replaceScene(std::move(menu));
}

void GameScene::actLeaderBoard(platform::Button*)
{
    host::onLeaderboard();
}

void GameScene::actRate(platform::Button*)
{
    host::onRate();
}

void GameScene::drawerOpened()
{
    rateButton->setVisible(false);
    leaderboardButton->setVisible(false);
}

void GameScene::drawerClosed()
{
    if (helpOpen())
        return;
    rateButton->setVisible(true);
    leaderboardButton->setVisible(true);
}

// Every other button of the screen lies above the help pages; while they are open they are
// hidden, and the drawer with them.
void GameScene::helpOpened()
{
    for (platform::Button* b :
         {pauseButton, resumeButton, replayButton, homeButton, rateButton, leaderboardButton})
        b->setVisible(false);
    optionsMenu->setVisible(false);
}

void GameScene::helpClosed()
{
    optionsMenu->setVisible(true);
    if (!optionsOpen) {
        rateButton->setVisible(true);
        leaderboardButton->setVisible(true);
    }
    showPanelButtons();
}

void GameScene::showPanelButtons()
{
    const bool paused = pauseMask->visible();
    const bool over = gameOverMask->visible();
    pauseButton->setVisible(true);
    resumeButton->setVisible(paused);
    replayButton->setVisible(paused || over);
    homeButton->setVisible(paused || over);
}
