#pragma once

#include "platform/core/label.h"
#include "platform/core/menu.h"
#include "platform/core/sprite.h"
#include "screens/layout.h"

#include <array>
#include <functional>
#include <vector>

// The game's own leaderboard over the game screen: the total rating the game submits, the best
// endless runs (from the scores table) and the levels played with their skulls and best score
// (from the progress). It pauses the level while it is open, as the pause menu does, and gives
// back the pause it found when it closes. Built on its first opening.
class LeaderboardOverlay {
public:
    static constexpr int kLevelsPerPage = 33; // three columns of eleven

    // Builds its nodes on `screen`, in `frame`. `covers` hears true when the panel opens and
    // false when it closes: the screen under it takes no touch meanwhile.
    LeaderboardOverlay(platform::Node& screen, const layout::DesignFrame& frame,
                       std::function<void(bool)> covers);
    void open();
    void close();
    bool isOpen() const { return open_; }
    // Shows page n (0 up) of the levels played, clamped to the pages there are.
    void showLevelsPage(int n);
    int levelsPage() const { return page_; }
    int levelsPages() const;

    struct RunRow {
        platform::Label* rank;
        platform::Label* score;
        platform::Label* level;
        platform::Label* date;
    };
    struct LevelCell {
        platform::Label* level;
        std::array<platform::Sprite*, 3> skulls;
        platform::Label* score;
    };

    platform::Sprite* panel = nullptr;
    platform::Menu* menu = nullptr;
    platform::Button* closeButton = nullptr;
    platform::Button* prevButton = nullptr;
    platform::Button* nextButton = nullptr;
    platform::Label* ratingLabel = nullptr;
    platform::Label* pageLabel = nullptr;
    std::vector<RunRow> runRows;
    std::vector<LevelCell> levelCells;
    std::vector<int> levelsPlayed; // level numbers, 1 up, as last read

private:
    void build();
    platform::Label* addLabel(float x, float y, float size, platform::HAlign align);

    platform::Node& screen_;
    layout::DesignFrame frame_;
    std::function<void(bool)> covers_;
    bool open_ = false;
    bool pausedBefore_ = false;
    int page_ = 0;
    std::vector<platform::Node*> nodes_; // everything shown with the panel
};
