#include "screen_fixture.h"

#include "screens/game/game_scene.h"
#include "screens/game/game_scene_probe.h"
#include "screens/menus/level_select.h"
#include "screens/menus/main_menu.h"

#include <functional>
#include <string>
#include <vector>

// What each key does on each screen and overlay, as the player sees it.
class KeysTest : public ScreenTest {
protected:
    void press(const std::string& name)
    {
        ASSERT_TRUE(runner.key(name)) << name;
        runner.stepFrames(1);
    }
    MainMenu* openMainMenu()
    {
        show(MainMenu::createScene());
        return screen<MainMenu>();
    }
    GameScene* openGame()
    {
        initLevel_Info();
        setEndlessMode(false);
        show(GameScene::createScene());
        return screen<GameScene>();
    }
};

// Esc closes the topmost thing open, one at a time, on every screen that has overlays.
TEST_F(KeysTest, EscapeClosesHelpThenTheDrawerThenGoesBack)
{
    struct Case {
        const char* name;
        std::function<Screen*()> open;
    };
    const std::vector<Case> cases = {
        {"main menu", [&]() -> Screen* { return openMainMenu(); }},
        {"game", [&]() -> Screen* { return openGame(); }},
    };
    for (const Case& c : cases) {
        Screen* host = c.open();
        ASSERT_NE(host, nullptr) << c.name;
        host->options()->actOption();
        press("f1");
        EXPECT_TRUE(host->options()->helpOpen()) << c.name;
        press("escape");
        EXPECT_FALSE(host->options()->helpOpen()) << c.name;
        EXPECT_FALSE(host->options()->state().howToPlayPages[0]->visible()) << c.name;
        EXPECT_TRUE(host->options()->state().optionsOpen) << c.name;
        press("escape");
        EXPECT_FALSE(host->options()->state().optionsOpen) << c.name;
    }

    // The main menu's mode choice steps back to Play.
    MainMenu* menu = openMainMenu();
    menu->actPlay(nullptr);
    press("escape");
    EXPECT_TRUE(screenState(menu).playButton->visible());
    EXPECT_FALSE(screenState(menu).levelsButton->visible());
    EXPECT_FALSE(screenState(menu).modeMask->visible());

    // The level select goes back to the main menu.
    show(LevelSelect::createScene());
    press("escape");
    EXPECT_NE(screen<MainMenu>(), nullptr);
}

// M and S are the drawer's switches, on a menu and under the pause menu alike; the drawer's
// buttons show the new state.
TEST_F(KeysTest, MAndSSwitchMusicAndSoundAsTheDrawerDoes)
{
    MainMenu* menu = openMainMenu();
    // O (a controller's Back) opens the drawer; once it has slid in, its switches are the
    // ring's.
    press("o");
    EXPECT_TRUE(menu->options()->state().optionsOpen);
    runner.stepSeconds(1.1);
    for (int i = 0;
         i < 6 && runner.stage().focusedButton() != menu->options()->state().soundOnButton; ++i)
        press("tab");
    ASSERT_EQ(runner.stage().focusedButton(), menu->options()->state().soundOnButton);
    press("enter");
    EXPECT_FALSE(isSoundOn());
    press("s");
    EXPECT_TRUE(isSoundOn());
    press("m");
    EXPECT_FALSE(isMusicOn());
    EXPECT_TRUE(menu->options()->state().musicOffButton->visible());
    EXPECT_FALSE(menu->options()->state().musicOnButton->visible());
    press("m");
    EXPECT_TRUE(isMusicOn());
    press("s");
    EXPECT_FALSE(isSoundOn());
    EXPECT_TRUE(menu->options()->state().soundOffButton->visible());

    GameScene* game = openGame();
    const GameSceneProbe probe(*game);
    press("p");
    ASSERT_TRUE(probe.nodes().pauseMask->visible());
    press("s");
    EXPECT_TRUE(isSoundOn());
}

// Tab walks the visible buttons in reading order, Shift+Tab back, Enter presses the one in
// focus; hidden buttons and buttons slid out of sight take no focus.
TEST_F(KeysTest, TabFocusRingWalksTheVisibleButtonsAndEnterPressesOne)
{
    MainMenu* menu = openMainMenu();
    platform::Stage& stage = runner.stage();
    press("tab");
    EXPECT_EQ(stage.focusedButton(), screenState(menu).playButton)
        << "the closed drawer's are out of sight";
    press("tab");
    EXPECT_EQ(stage.focusedButton(), screenState(menu).playButton) << "the only one";
    const bool ringDrawn = [&] {
        for (const std::string& name : runner.drawnNames())
            if (name == "focus_ring.png")
                return true;
        return false;
    }();
    EXPECT_TRUE(ringDrawn);
    press("enter");
    EXPECT_TRUE(screenState(menu).levelsButton->visible());

    // Levels above Endless: reading order, then back round with Shift+Tab.
    press("tab");
    EXPECT_EQ(stage.focusedButton(), screenState(menu).levelsButton);
    press("tab");
    EXPECT_EQ(stage.focusedButton(), screenState(menu).endlessButton);
    press("shift+tab");
    EXPECT_EQ(stage.focusedButton(), screenState(menu).levelsButton);
    press("down");
    EXPECT_EQ(stage.focusedButton(), screenState(menu).endlessButton);

    // A touch hides the ring.
    runner.tap(1, 1);
    runner.stepFrames(1);
    for (const std::string& name : runner.drawnNames())
        EXPECT_NE(name, "focus_ring.png");

    press("up");
    press("enter");
    EXPECT_NE(screen<LevelSelect>(), nullptr);
}

// The ring starts on each screen's main button: one Enter per screen goes from the main menu
// into level 1 and back out of a pause, and the first Tab only shows the ring where it stands
// (a Tab that moved it first would have Enter restart the level instead of resuming it).
TEST_F(KeysTest, OneEnterPressesEachScreensMainButton)
{
    MainMenu* menu = openMainMenu();
    press("enter");
    ASSERT_TRUE(screenState(menu).levelsButton->visible()) << "Play pressed";
    press("enter");
    ASSERT_NE(screen<LevelSelect>(), nullptr) << "Levels pressed";
    press("enter");
    GameScene* game = screen<GameScene>();
    ASSERT_NE(game, nullptr) << "level 1 opened";
    const GameSceneProbe probe(*game);
    EXPECT_EQ(probe.match().curLevel, 1);
    runner.stepFrames(24); // a replay would set the level's clock back to nought

    struct Case {
        const char* name;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases = {
        {"enter", {"enter"}},
        {"tab, enter", {"tab", "enter"}},
        {"right, enter", {"right", "enter"}},
    };
    for (const Case& c : cases) {
        press("p");
        ASSERT_TRUE(isGamePause()) << c.name;
        const double elapsed = probe.match().levelElapsed;
        for (const std::string& key : c.keys) {
            EXPECT_EQ(runner.stage().focusedButton(), probe.nodes().resumeButton)
                << c.name << ": before " << key;
            press(key);
        }
        EXPECT_FALSE(isGamePause()) << c.name;
        EXPECT_GE(probe.match().levelElapsed, elapsed) << c.name << ": resumed, not replayed";
    }

    // Once shown, the ring moves: Tab then goes on from Resume, and the mode choice's Esc hands
    // the first Enter back to Play.
    press("p");
    press("tab");
    press("tab");
    EXPECT_NE(runner.stage().focusedButton(), probe.nodes().resumeButton);
    menu = openMainMenu();
    press("enter");
    press("escape");
    ASSERT_TRUE(screenState(menu).playButton->visible());
    press("enter");
    EXPECT_TRUE(screenState(menu).levelsButton->visible());
}

TEST_F(KeysTest, LevelSelectTilesByArrowsPagesByPageKeysAndLockedLevelsStayShut)
{
    show(LevelSelect::createScene());
    LevelSelect* select = screen<LevelSelect>();
    ASSERT_NE(select, nullptr);
    press("pagedown");
    EXPECT_EQ(screenState(select).currentPage, 1);
    press("pageup");
    press("pageup");
    EXPECT_EQ(screenState(select).currentPage, 0);

    press("right");
    EXPECT_TRUE(screenState(select).tileCursor->visible());
    EXPECT_EQ(screenState(select).tileCursor->position(),
              screenState(select).levelTiles[1]->position());
    press("enter");
    EXPECT_EQ(screen<LevelSelect>(), select) << "level 2 is locked";
    // The focus ring and a touch each hide the tile cursor; the next arrow brings it back.
    press("tab");
    EXPECT_FALSE(screenState(select).tileCursor->visible());
    press("left");
    EXPECT_TRUE(screenState(select).tileCursor->visible());
    EXPECT_EQ(runner.stage().focusedButton(), nullptr);
    runner.tap(1, 1);
    EXPECT_FALSE(screenState(select).tileCursor->visible());
    press("enter");
    GameScene* game = screen<GameScene>();
    ASSERT_NE(game, nullptr);
    const GameSceneProbe probe(*game);
    EXPECT_EQ(probe.match().curLevel, 1);
}

// F1 opens help over the board; the board does not hear the keys meanwhile.
TEST_F(KeysTest, HelpOverTheBoardTakesTheKeys)
{
    GameScene* game = openGame();
    const GameSceneProbe probe(*game);
    const int row = probe.gesture().cursorRow;
    press("f1");
    ASSERT_TRUE(game->options()->helpOpen());
    press("up");
    EXPECT_EQ(probe.gesture().cursorRow, row);
    EXPECT_NE(runner.stage().focusedButton(), nullptr);
    press("escape");
    EXPECT_FALSE(game->options()->helpOpen());
    EXPECT_FALSE(isGamePause()) << "closing help does not pause";

    // Losing the window with help open pauses all the same; the pause menu waits under the
    // pages and shows once they close.
    press("f1");
    runner.stage().dispatchFocus(false);
    EXPECT_TRUE(isGamePause());
    EXPECT_FALSE(probe.nodes().resumeButton->visible());
    press("escape");
    EXPECT_TRUE(probe.nodes().pauseMask->visible());
    EXPECT_TRUE(probe.nodes().resumeButton->visible());
}

// Open help turns its pages with the arrows across and the page keys (the controller's
// shoulders arrive as these), stopping at either end, on both screens that carry it.
TEST_F(KeysTest, HelpPagesTurnWithArrowsAndPageKeys)
{
    for (int screenCase = 0; screenCase < 2; ++screenCase) {
        Screen* host = screenCase == 0 ? static_cast<Screen*>(openMainMenu()) : openGame();
        ASSERT_NE(host, nullptr);
        press("f1");
        ASSERT_TRUE(host->options()->helpOpen());
        const struct {
            const char* key;
            int page;
        } steps[] = {{"right", 2}, {"pagedown", 3}, {"d", 4}, {"right", 5}, {"right", 5},
                     {"left", 4},  {"pageup", 3},   {"a", 2}, {"left", 1},  {"pageup", 1}};
        for (const auto& s : steps) {
            press(s.key);
            EXPECT_EQ(host->options()->state().howToPlayPage, s.page) << screenCase << " " << s.key;
            for (int p = 0; p < 5; ++p)
                EXPECT_EQ(host->options()->state().howToPlayPages[p]->visible(), p + 1 == s.page)
                    << screenCase << " " << s.key << " page " << p + 1;
        }
        EXPECT_TRUE(host->options()->helpOpen());
    }
}
