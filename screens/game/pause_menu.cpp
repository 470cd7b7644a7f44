#include "host/host.h"
#include "platform/core/stage.h"
#include "screens/game/game_scene.h"
#include "screens/menus/main_menu.h"
#include "shell/shared_state.h"

// The pause is nothing but the shared pause state (the level timer stands still) and
// dialogShown (the board takes no new selection); everything already running plays on.
void GameScene::actPause(platform::Button*)
{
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
    rateButton->setVisible(true);
    leaderboardButton->setVisible(true);
}
