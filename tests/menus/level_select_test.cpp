/*
 * Checks the level-select screen, which shows 99 levels as 11 pages of nine tiles, through its
 * visible nodes and the global level records. A test usually sets the records or the screen size
 * first, then calls open(), turns pages with actNext and actPrev, and reads the tiles back through
 * skullsOf or the screen's state. Record i belongs to level i + 1, so tile k of a page shows
 * record 9 * page + k. The touch tests go the other way, from a point on the screen to the level
 * number a game starts with.
 */
#include "screen_fixture.h"

#include "screens/game/game_scene.h"
#include "screens/menus/level_select.h"
#include "screens/menus/main_menu.h"

#include <optional>
#include <vector>

class LevelSelectTest : public ScreenTest {
protected:
    // Called by each test rather than in a common set-up, because the first page is drawn here
    // from whatever the records hold at that moment. Calling it again in a loop gives each case a
    // new screen and replaces the pointer.
    void open()
    {
        show(LevelSelect::createScene());
        select = screen<LevelSelect>();
        ASSERT_NE(select, nullptr);
    }

    // What tile k of the page shows: a lock, or an open tile with so many skulls.
    std::optional<int> skullsOf(int k) const
    {
        if (screenState(select).lockSprites[k]->visible()) {
            // Lock and tile are two faces of one place, and exactly one of them may be up.
            EXPECT_FALSE(screenState(select).levelTiles[k]->visible());
            return std::nullopt;
        }
        EXPECT_TRUE(screenState(select).levelTiles[k]->visible());
        const bool left = screenState(select).leftSkulls[k]->visible();
        const bool centre = screenState(select).centerSkulls[k]->visible();
        const bool right = screenState(select).rightSkulls[k]->visible();
        // Skulls fill from left to right: the centre one needs the left one, and the right one
        // needs the centre one. The sum below is therefore a rating, for example 1 + 1 + 0 = 2.
        EXPECT_TRUE(left || !centre) << "tile " << k;
        EXPECT_TRUE(centre || !right) << "tile " << k;
        return left + centre + right;
    }

    LevelSelect* select = nullptr;
};

// On a screen whose two factors differ, so a place taken from the wrong axis shows.
TEST_F(LevelSelectTest, SetUpPlacesDotsButtonsTilesAndSkulls)
{
    recordScreen(1080, 1920);
    open();
    const double W = 1080, H = 1920;
    const float sx = getScaleValX();
    const float sy = getScaleValY();
    // The product is taken in double and narrowed to float last. The places below are compared
    // exactly, so another order of rounding could fail by the last bit.
    const auto at = [&](double a, double b) {
        return platform::Vec2{static_cast<float>(a * W), static_cast<float>(b * H)};
    };

    std::vector<platform::Vec2> dots;
    const platform::Node* background = nullptr;
    // The page dots are picked out of the children by picture name. The marker of the current page
    // uses point.png and so is not counted among them.
    for (platform::Node* n : select->children()) {
        auto* s = dynamic_cast<platform::Sprite*>(n);
        if (s != nullptr && s->pictureName() == "point_50.png") {
            EXPECT_EQ(s->zOrder(), 1);
            EXPECT_EQ(s->scaleY(), sy);
            dots.push_back(s->position());
        } else if (s != nullptr && s->pictureName() == "levelbackground.png") {
            background = s;
        }
    }
    // The loop below indexes dots 0 to 10, so a wrong count has to stop the test here.
    ASSERT_EQ(dots.size(), 11u);
    for (int i = 0; i < 11; ++i) {
        // Also relies on the dots being children in page order. The last one lies at 0.215 + 0.057
        // * 10 = 0.785 of the width.
        EXPECT_EQ(dots[static_cast<std::size_t>(i)], at(0.215 + 0.057 * i, 0.176)) << i;
    }
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->position(), at(0.5, 0.5));
    EXPECT_EQ(background->zOrder(), 0);
    EXPECT_EQ(background->scaleX(), sx);
    EXPECT_EQ(screenState(select).pageDot->pictureName(), "point.png");
    // On page 0 the marker lies exactly on the first dot and covers it by its higher z-order.
    EXPECT_EQ(screenState(select).pageDot->position(), dots[0]);
    EXPECT_EQ(screenState(select).pageDot->zOrder(), 2);

    struct ButtonRow {
        const platform::Button* button;
        const char* normal;
        const char* pressed;
        platform::Vec2 place;
    };
    const ButtonRow buttons[] = {
        {screenState(select).backButton, "BACK.png", "BACK_SELECTED.png", at(0.1, 0.17)},
        {screenState(select).forwardButton, "FORWARD.png", "FORWARD_SELECTED.png", at(0.9, 0.17)},
        {screenState(select).mainMenuButton, "home_down.png", "home.png", at(0.1, 0.06)},
    };
    const platform::Node* menu = screenState(select).backButton->parent();
    EXPECT_EQ(menu->zOrder(), 50);
    // The menu stays at scale 1 because each button carries the screen factors itself; a scaled
    // menu would apply them twice.
    EXPECT_EQ(menu->scaleX(), 1.0f);
    for (const ButtonRow& b : buttons) {
        SCOPED_TRACE(b.normal);
        EXPECT_EQ(b.button->normalPicture(), b.normal);
        EXPECT_EQ(b.button->pressedPicture(), b.pressed);
        EXPECT_EQ(b.button->position(), b.place);
        EXPECT_EQ(b.button->parent(), menu);
        EXPECT_EQ(b.button->scaleX(), sx);
        EXPECT_EQ(b.button->scaleY(), sy);
    }

    // Tile k: grid row k / 3 from the top, column k % 3; the skulls ride on their tile.
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        const int r = k / 3;
        const int c = k % 3;
        // Rows are placed from the bottom, hence 2 - r. Tile 5 has r = 1 and c = 2, so its centre
        // is at 0.0734 + 0.5686 + 0.14215 = 0.78415 of the width and 0.242 + 0.169 + 0.0845 =
        // 0.4955 of the height.
        const platform::Vec2 centre =
            at(0.0734 + 0.2843 * c + 0.14215, 0.242 + 0.169 * (2 - r) + 0.0845);
        const platform::Sprite* tile = screenState(select).levelTiles[static_cast<std::size_t>(k)];
        const platform::Sprite* lock = screenState(select).lockSprites[static_cast<std::size_t>(k)];
        EXPECT_EQ(tile->pictureName(), "LEVELS.png");
        EXPECT_EQ(lock->pictureName(), "LEVEL_LOCKED.png");
        EXPECT_EQ(tile->position(), centre);
        EXPECT_EQ(lock->position(), centre);
        EXPECT_EQ(tile->zOrder(), 1);
        EXPECT_EQ(lock->zOrder(), 2);
        for (const platform::Sprite* s : {tile, lock}) {
            EXPECT_FLOAT_EQ(s->scaleX(), 0.9f * sx);
            EXPECT_FLOAT_EQ(s->scaleY(), 0.9f * sy);
        }
        struct SkullRow {
            const platform::Sprite* skull;
            const char* picture;
            platform::Vec2 place;
            int z;
        };
        // Skull places are in the tile's own coordinates and their scale is 1, so they grow and
        // shrink with the tile. The centre skull has the higher z-order and is drawn over its
        // neighbours.
        const SkullRow skulls[] = {
            {screenState(select).leftSkulls[static_cast<std::size_t>(k)],
             "SKULL_left.png",
             {30, 48},
             2},
            {screenState(select).centerSkulls[static_cast<std::size_t>(k)],
             "SKULL_center.png",
             {78, 38},
             3},
            {screenState(select).rightSkulls[static_cast<std::size_t>(k)],
             "SKULL_right.png",
             {125, 48},
             2},
        };
        for (const SkullRow& s : skulls) {
            EXPECT_EQ(s.skull->pictureName(), s.picture);
            EXPECT_EQ(s.skull->parent(), tile);
            EXPECT_EQ(s.skull->position(), s.place);
            EXPECT_EQ(s.skull->zOrder(), s.z);
            EXPECT_EQ(s.skull->scaleX(), 1.0f);
        }
    }
}

TEST_F(LevelSelectTest, FreshProgressOpensLevelOneOnly)
{
    initLevel_Info();
    open();
    // Zero skulls means open but not yet rated, which differs from the empty value of a locked
    // tile.
    EXPECT_EQ(skullsOf(0), 0);
    for (int k = 1; k < 9; ++k) {
        EXPECT_EQ(skullsOf(k), std::nullopt) << k;
    }
    // Starts at page 1 because page 0 was checked above and each pass turns the page before
    // looking.
    for (int page = 1; page < LevelSelect::kPageCount; ++page) {
        select->actNext(nullptr);
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(skullsOf(k), std::nullopt) << "page " << page << " tile " << k;
        }
    }
}

TEST_F(LevelSelectTest, SkullsFollowTheRating)
{
    // Page 1: levels 10 to 18. Record 15 holds a rating that no win writes.
    const int ratings[] = {0, 1, 2, 3, 3, 2, 7, 1, 0};
    for (int k = 0; k < 9; ++k) {
        g_level_info()[9 + k].unlocked = 1;
        g_level_info()[9 + k].rating = ratings[k];
    }
    // Tile 8 is locked again although its neighbours are open, so the page has to show a lock
    // among rated tiles.
    g_level_info()[17].unlocked = 0;
    open();
    // Page 0 shows every skull of tile 6 before the page turns, so the damaged rating keeps them.
    g_level_info()[6].unlocked = 1;
    g_level_info()[6].rating = 3;
    // open() drew page 0 before record 6 was changed, so the page is drawn again to bring up tile
    // 6's three skulls.
    select->refreshLevelPage(0);
    select->actNext(nullptr);

    const std::optional<int> expected[] = {0, 1, 2, 3, 3, 2, 3, 1, std::nullopt};
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(skullsOf(k), expected[k]) << "tile " << k;
    }
}

// Every tile reads its level's number, open or locked, on every page.
TEST_F(LevelSelectTest, TilesAndLocksShowTheirLevelNumbers)
{
    initLevel_Info();
    // Record 10 is level 11, which is tile 1 of page 1.
    g_level_info()[10].unlocked = 1;
    open();
    for (int page = 0; page < LevelSelect::kPageCount; ++page) {
        for (int k = 0; k < 9; ++k) {
            const std::string number = std::to_string(9 * page + k + 1);
            // Both faces carry the number whichever is showing, so visibility is checked
            // separately through the parents.
            EXPECT_EQ(screenState(select).tileNumbers[k]->text(), number);
            EXPECT_EQ(screenState(select).lockNumbers[k]->text(), number);
            // The number shows on whichever face of the tile is up.
            const bool open = (page == 0 && k == 0) || (page == 1 && k == 1);
            EXPECT_EQ(screenState(select).tileNumbers[k]->visibleInTree(), open) << number;
            EXPECT_EQ(screenState(select).lockNumbers[k]->visibleInTree(), !open) << number;
        }
        select->actNext(nullptr);
    }
}

TEST_F(LevelSelectTest, ArrowsClampAtTheEndsButStillClickAndMoveTheDot)
{
    open();
    const float dotY = static_cast<float>(0.176 * 1136);
    select->actPrev(nullptr);
    EXPECT_EQ(screenState(select).currentPage, 0);
    EXPECT_EQ(screenState(select).pageDot->position(),
              (platform::Vec2{static_cast<float>(0.215 * 640), dotY}));
    for (int i = 0; i < 10; ++i) {
        select->actNext(nullptr);
    }
    EXPECT_EQ(screenState(select).currentPage, 10);
    // Ten turns of 0.057 from 0.215 give 0.785. The comparison allows for rounding, since the two
    // sides may be computed differently.
    EXPECT_FLOAT_EQ(screenState(select).pageDot->position().x, 0.785f * 640);
    select->actNext(nullptr);
    EXPECT_EQ(screenState(select).currentPage, 10);
    EXPECT_FLOAT_EQ(screenState(select).pageDot->position().x, 0.785f * 640);
    // One step back, ten forward and one more at the end make 12 clicks, including the two that
    // turned no page.
    EXPECT_EQ(effectCount("ef_click.mp3"), 12);
}

// Touches on a 640 x 1136 screen: columns 0.2843·W wide from 0.0734·W, rows 0.169·H high from
// 0.242·H, counted from the bottom. Every level is open unless the case says otherwise.
TEST_F(LevelSelectTest, TouchMapsToLevelWithTruncatedMargins)
{
    const double W = 640, H = 1136;
    const double colX[] = {W * (0.0734 + 0.14215), W * (0.0734 + 0.2843 + 0.14215),
                           W * (0.0734 + 2 * 0.2843 + 0.14215)};
    const double rowY[] = {H * (0.242 + 0.0845), H * (0.242 + 0.169 + 0.0845),
                           H * (0.242 + 2 * 0.169 + 0.0845)}; // from the bottom
    struct Case {
        const char* name;
        int page;
        double x, y;
        int expectedLevel; // 0: no game started
    };
    // Offsets are cut toward zero, not rounded down. At x = 10 the column is (10 / 640 - 0.0734) /
    // 0.2843, about -0.2, which becomes 0, so the middle row gives level 4. At 0.2 * H the row is
    // about -0.25 and also becomes 0, while more than a full row below the grid gives -1 and
    // starts nothing.
    const Case cases[] = {
        {"top left, page 0", 0, colX[0], rowY[2], 1},
        {"bottom right, page 0", 0, colX[2], rowY[0], 9},
        {"middle, page 0", 0, colX[1], rowY[1], 5},
        {"top left, page 1", 1, colX[0], rowY[2], 10},
        {"bottom right, page 10", 10, colX[2], rowY[0], 99},
        {"left margin counts as column 0", 0, 10, rowY[1], 4},
        {"page dots below the grid count as the bottom row", 0, 300, 0.2 * H, 8},
        {"above the grid", 0, colX[1], H * (0.242 + 3 * 0.169) + 5, 0},
        {"right of the grid", 0, W * (0.0734 + 3 * 0.2843) + 1, rowY[1], 0},
        {"more than a row below the grid", 0, colX[1], H * (0.242 - 0.169) - 5, 0},
        // A script may touch anywhere; no tile number may come from outside int's range.
        {"far beyond the screen", 0, 1e30, 1e30, 0},
        {"far left of and below it", 0, -1e30, -1e30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With every record open, only the position of the touch decides whether a game starts.
        for (LEVEL_INFO& record : g_level_info()) {
            record.unlocked = 1;
        }
        // No case expects level 42, so finding it unchanged shows that the touch chose nothing.
        setCurrentLevelNum(42);
        open();
        for (int i = 0; i < c.page; ++i) {
            select->actNext(nullptr);
        }
        runner.touchDown(static_cast<float>(c.x), static_cast<float>(c.y));
        // The result is checked before the finger is lifted: the press alone starts the game.
        runner.stepFrames(1);
        if (c.expectedLevel == 0) {
            EXPECT_NE(screen<LevelSelect>(), nullptr);
            EXPECT_EQ(getCurrentLevelNum(), 42);
        } else {
            EXPECT_NE(screen<GameScene>(), nullptr);
            EXPECT_EQ(getCurrentLevelNum(), c.expectedLevel);
        }
        // Ends the touch so that the next case begins with a new press.
        runner.touchUp(static_cast<float>(c.x), static_cast<float>(c.y));
    }
}

TEST_F(LevelSelectTest, LockedTileDoesNothingButLevelOneAlwaysPlays)
{
    // Nothing open at all, not even level 1.
    open();
    EXPECT_EQ(skullsOf(0), std::nullopt);
    const float x = static_cast<float>(640 * (0.0734 + 0.2843 + 0.14215));
    const float topRowY = static_cast<float>(1136 * (0.242 + 2 * 0.169 + 0.0845));
    runner.tap(x, topRowY); // level 2
    EXPECT_NE(screen<LevelSelect>(), nullptr);
    EXPECT_EQ(getCurrentLevelNum(), 1);
    EXPECT_EQ(effectCount("ef_click.mp3"), 0);

    // A number other than 1 is set first, so that the 1 read below can only come from the tap.
    // Record 0 is still locked here, yet level 1 starts.
    setCurrentLevelNum(7);
    runner.tap(static_cast<float>(640 * (0.0734 + 0.14215)), topRowY); // level 1
    runner.stepFrames(1);
    EXPECT_NE(screen<GameScene>(), nullptr);
    EXPECT_EQ(getCurrentLevelNum(), 1);
    EXPECT_FALSE(isEndlessMode());
}

TEST_F(LevelSelectTest, MainMenuButtonLeavesForTheMainMenu)
{
    open();
    select->actMainMenu(nullptr);
    runner.stepFrames(1);
    EXPECT_NE(screen<MainMenu>(), nullptr);
    // Leaving from here clicks once, unlike the game screen's way home, which is silent.
    EXPECT_EQ(effectCount("ef_click.mp3"), 1);
}
