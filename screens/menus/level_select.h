#pragma once

#include "platform/core/label.h"
#include "platform/core/menu.h"
#include "platform/core/node.h"
#include "platform/core/sprite.h"
#include "screens/common/probe.h"
#include "screens/common/screen.h"
#include "screens/scene_factory.h"

#include <memory>
#include <vector>

// The 99 levels, nine to a page on 11 pages: open tiles show their skulls, closed ones a lock.
// A touch on an open tile starts the game screen on that level.
// The screen's nodes (non-owning: the node tree owns them) and where the page and the keys'
// cursor stand.
struct LevelSelectState {
    std::vector<platform::Sprite*> levelTiles;
    std::vector<platform::Sprite*> lockSprites;
    std::vector<platform::Sprite*> leftSkulls;
    std::vector<platform::Sprite*> centerSkulls;
    std::vector<platform::Sprite*> rightSkulls;
    // The level numbers, children of the tiles and of the locks.
    std::vector<platform::Label*> tileNumbers;
    std::vector<platform::Label*> lockNumbers;
    platform::Sprite* pageDot = nullptr;
    platform::Button* backButton = nullptr;
    platform::Button* forwardButton = nullptr;
    platform::Button* mainMenuButton = nullptr;
    int currentPage = 0;
    platform::Sprite* tileCursor = nullptr;
    int cursorTile = 0; // 0 to 8 on the page, from the top left
};

class LevelSelect : public Screen, public SceneFactory<LevelSelect> {
public:
    static constexpr int kPageCount = 11;
    static constexpr int kTilesPerPage = 9;

    bool init();

    void initBoard();
    void refreshLevelPage(int page);
    void actPrev(platform::Button*);
    void actNext(platform::Button*);
    void actMainMenu(platform::Button*);

    void onTouchesBegan(const std::vector<platform::Touch>& touches) override;
    // Arrows move the tile cursor, Enter or Space opens its level, Page Up and Page Down turn
    // the page, Esc goes back to the main menu; Tab gives the keys to the focus ring.
    bool onKey(const platform::KeyPress& press) override;
    void showTileCursor();

private:
    template <class> friend class ScreenProbe;
    LevelSelectState state_;
};
