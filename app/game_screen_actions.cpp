// What the desktop host does on the game screen: the leaderboard overlay and the notice.

#include "app/desktop_host.h"

#include "platform/core/stage.h"
#include "screens/game/game_scene.h"

namespace shoal {
namespace {

// The game screen, when it is the one on screen: host calls come from its buttons, but the
// helper's notice may arrive after the player has left it.
GameScene* gameOnScreen()
{
    platform::Scene* scene = platform::Stage::get().runningScene();
    if (scene == nullptr)
        return nullptr;
    for (platform::Node* child : scene->children())
        if (auto* game = dynamic_cast<GameScene*>(child))
            return game;
    return nullptr;
}

} // namespace

DesktopHost::Actions gameScreenActions()
{
    DesktopHost::Actions actions;
    actions.showLeaderboard = [] {
        if (GameScene* game = gameOnScreen())
            game->openLeaderboard();
    };
    actions.showNotice = [](const std::string& text) {
        if (GameScene* game = gameOnScreen())
            game->showNotice(text);
    };
    return actions;
}

} // namespace shoal
