/*
 * Checks the main menu by showing scenes from MainMenu::createScene() through the shared
 * ScreenTest fixture and reading back what each one left behind: the level table, the audio log,
 * the log of host calls and the node tree. State the menu is meant to read or overwrite, such as
 * the endless flag, the fixed seed or the progress file, is set before show(). Presses are made by
 * calling a handler, activating a button or tapping its coordinates, and a change of screen is
 * looked for after one more frame.
 */
#include "screen_fixture.h"

#include "screens/game/game_scene.h"
#include "screens/menus/level_select.h"
#include "screens/menus/main_menu.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

using MainMenuTest = ScreenTest;

TEST_F(MainMenuTest, WithoutProgressFileStartsFromLevelOneOnly)
{
    // Entry 5 is made dirty first, so the zeros expected below can only come from the menu
    // resetting the table and not from its starting contents.
    g_level_info()[5].unlocked = 1;
    g_level_info()[5].rating = 2;
    show(MainMenu::createScene());
    EXPECT_EQ(g_level_info()[0].unlocked, 1);
    EXPECT_EQ(g_level_info()[5].unlocked, 0);
    EXPECT_EQ(g_level_info()[5].rating, 0);
}

TEST_F(MainMenuTest, EveryVisitReloadsTheProgressFile)
{
    // The base table comes first, the edits follow and the write is last, so the file holds
    // exactly the three values checked on each visit.
    initLevel_Info();
    g_level_info()[0].rating = 3;
    g_level_info()[1].unlocked = 1;
    g_level_info()[1].levelScore = 250;
    writeGameInfo();
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(visit);
        // Wiping the table in memory forces each visit to read the file; without it the second and
        // third passes would succeed on values left by the first.
        std::fill(std::begin(g_level_info()), std::end(g_level_info()), LEVEL_INFO{});
        show(MainMenu::createScene());
        EXPECT_EQ(g_level_info()[0].rating, 3);
        EXPECT_EQ(g_level_info()[1].unlocked, 1);
        EXPECT_EQ(g_level_info()[1].levelScore, 250);
    }
    EXPECT_EQ(hostCallCount("loadFullAds"), 3);
}

TEST_F(MainMenuTest, AsksForAnAdvertAtZeroFiftyAndHundredSeconds)
{
    show(MainMenu::createScene());
    // 120 seconds reach past the request at 100 but stop short of 150, the next multiple of 50, so
    // exactly three calls are expected.
    runner.stepSeconds(120);
    std::vector<double> times;
    for (const host::HostCall& call : host::callLog()) {
        EXPECT_EQ(call.name, "loadFullAds");
        times.push_back(call.time);
    }
    ASSERT_EQ(times.size(), 3u);
    // The value returned by step() serves as the tolerance, since a timer can only fire on a
    // frame. The times were copied out beforehand, so this extra step cannot add to them.
    const double frame = runner.step();
    EXPECT_NEAR(times[0], 0, frame);
    EXPECT_NEAR(times[1], 50, frame);
    EXPECT_NEAR(times[2], 100, frame);
}

TEST_F(MainMenuTest, SeedsTheSharedGeneratorWithTheMenuSeed)
{
    setFixedSeed(4711);
    show(MainMenu::createScene());
    const long first = gameRandom().next();
    const long second = gameRandom().next();
    // Reseeding the same generator replays its sequence. Had the menu drawn a number after
    // seeding, the replay would be one place off and the first comparison would fail.
    gameRandom().seed(4711);
    EXPECT_EQ(first, gameRandom().next());
    EXPECT_EQ(second, gameRandom().next());
}

TEST_F(MainMenuTest, MenuMusicRestartsOnlyWhenMusicIsOn)
{
    using platform::AudioEvent;
    show(MainMenu::createScene());
    // The reference is taken once and read again after clearLog() and the second show, so it must
    // keep naming the live log.
    const auto& log = platform::Stage::get().audio().log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].op, AudioEvent::Op::Stop);
    EXPECT_EQ(log[1].file, "mainmenu.mp3");
    EXPECT_TRUE(log[1].loop);

    platform::Stage::get().audio().clearLog();
    setMusicState(false);
    show(MainMenu::createScene());
    EXPECT_TRUE(log.empty());
}

TEST_F(MainMenuTest, PlayRevealsTheModesWithoutAnAdvert)
{
    show(MainMenu::createScene());
    MainMenu* menu = screen<MainMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(screenState(menu).playButton->visible());
    EXPECT_FALSE(screenState(menu).endlessButton->visible());
    EXPECT_FALSE(screenState(menu).levelsButton->visible());
    EXPECT_FALSE(screenState(menu).modeMask->visible());

    menu->actPlay(nullptr);
    EXPECT_FALSE(screenState(menu).playButton->visible());
    EXPECT_TRUE(screenState(menu).endlessButton->visible());
    EXPECT_TRUE(screenState(menu).levelsButton->visible());
    EXPECT_TRUE(screenState(menu).modeMask->visible());
    EXPECT_EQ(effectCount("ef_click.mp3"), 1);
    // The single call dates from showing the menu; pressing play adds none.
    EXPECT_EQ(hostCallCount("loadFullAds"), 1);
}

TEST_F(MainMenuTest, LevelsButtonClearsEndlessAndOpensLevelSelect)
{
    // Set to true beforehand, so that the false expected below must have been written by the
    // levels button.
    setEndlessMode(true);
    show(MainMenu::createScene());
    MainMenu* menu = screen<MainMenu>();
    ASSERT_NE(menu, nullptr);
    menu->actPlay(nullptr);
    // The box is in the coordinates of the button's parent. It can be used as a touch point
    // because that menu lies at (0, 0) with scale 1, which the last test of this file checks.
    const platform::Rect box = screenState(menu).levelsButton->boundingBox();
    runner.tap(box.x + box.width / 2, box.y + box.height / 2);
    runner.stepFrames(1);
    EXPECT_NE(screen<LevelSelect>(), nullptr);
    EXPECT_FALSE(isEndlessMode());
    EXPECT_EQ(hostCallCount("loadFullAds"), 2);
    EXPECT_EQ(effectCount("ef_click.mp3"), 2);
}

// Choosing a mode asks for an advertisement once, before the click sounds, and leaves the
// chosen level number alone.
TEST_F(MainMenuTest, ModeButtonsAskForAnAdvertBeforeTheClick)
{
    // Counts the clicks heard when the host is called.
    class ClickCountingBridge : public host::HostBridge {
    public:
        explicit ClickCountingBridge(std::vector<int>& out) : out_(out) {}
        void callStatic(const char*, const char*, std::optional<int>) override
        {
            // Records how many clicks have been logged so far: 0 means that the request came
            // before the click, 1 that it came after.
            out_.push_back(effectCount("ef_click.mp3"));
        }

    private:
        std::vector<int>& out_;
    };
    struct Case {
        const char* name;
        // Each row starts from the opposite of endlessAfter, so a button that left the flag alone
        // would fail.
        bool endlessBefore;
        // A pointer to member, resolved only after show(), because each pass builds a new menu
        // with new buttons.
        platform::Button* MainMenuState::*button;
        bool endlessAfter;
        bool opensGame;
    };
    const Case cases[] = {
        {"endless", false, &MainMenuState::endlessButton, true, true},
        {"levels", true, &MainMenuState::levelsButton, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setEndlessMode(c.endlessBefore);
        setCurrentLevelNum(17);
        show(MainMenu::createScene());
        MainMenu* menu = screen<MainMenu>();
        ASSERT_NE(menu, nullptr);
        menu->actPlay(nullptr);
        // Drops the click made by actPlay; otherwise the bridge would record 1 instead of 0.
        platform::Stage::get().audio().clearLog();
        std::vector<int> clicksAtCall;
        // Installed only now, so that the request made on showing the menu is not recorded.
        host::setBridge(std::make_unique<ClickCountingBridge>(clicksAtCall));
        (screenState(menu).*c.button)->activate();
        // Removed before the next frame, so nothing the opened screen asks for is recorded, and
        // before the vector that the bridge refers to goes out of scope.
        host::setBridge(nullptr);
        runner.stepFrames(1);

        EXPECT_EQ(clicksAtCall, std::vector<int>{0});
        EXPECT_EQ(effectCount("ef_click.mp3"), 1);
        EXPECT_EQ(isEndlessMode(), c.endlessAfter);
        EXPECT_EQ(getCurrentLevelNum(), 17);
        if (c.opensGame) {
            EXPECT_NE(screen<GameScene>(), nullptr);
        } else {
            EXPECT_NE(screen<LevelSelect>(), nullptr);
        }
    }
}

// The menu's own elements on a screen whose two factors differ, so a place taken from the wrong
// axis or a picture left unstretched shows.
TEST_F(MainMenuTest, ElementsTakeTheirPicturesPlacesAndOrder)
{
    // Against the 640 by 1136 design size this gives factors of 1.6875 and about 1.6901: nearly
    // alike, yet different under the exact comparisons below.
    recordScreen(1080, 1920);
    show(MainMenu::createScene());
    MainMenu* menu = screen<MainMenu>();
    ASSERT_NE(menu, nullptr);
    const float W = 1080;
    // Finds the first direct child sprite with the given picture. The overlay's help mask is
    // skipped because it is also a child of the menu and shares mainmask.png with the mode mask. A
    // null result is caught by the assertion in the row loop.
    const auto byPicture = [&](const std::string& picture) -> platform::Node* {
        for (platform::Node* n : menu->children()) {
            auto* s = dynamic_cast<platform::Sprite*>(n);
            if (s != nullptr && s->pictureName() == picture &&
                n != menu->options()->state().helpMask) {
                return n;
            }
        }
        return nullptr;
    };

    struct Row {
        const char* name;
        const platform::Node* node;
        platform::Vec2 place;
        int z;
        bool shown;
    };
    // Places are worked out in double and narrowed to float once, as they are compared exactly;
    // the title's height, for example, is 1920 * 750 / 1136, about 1267.6.
    const Row rows[] = {
        {"background", byPicture("main_bg.jpg"), {W / 2, 960}, 0, true},
        {"mode mask", screenState(menu).modeMask, {W / 2, 960}, 2, false},
        {"title",
         screenState(menu).titleSprite,
         {W / 2, static_cast<float>(1920 * 750 / 1136.0)},
         1,
         true},
        {"play",
         screenState(menu).playButton,
         {W / 2, static_cast<float>(1920 * 460 / 1136.0)},
         0,
         true},
        {"endless",
         screenState(menu).endlessButton,
         {W / 2, static_cast<float>(0.361 * 1920)},
         0,
         false},
        {"levels",
         screenState(menu).levelsButton,
         {W / 2, static_cast<float>(0.515 * 1920)},
         0,
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.node, nullptr);
        EXPECT_EQ(r.node->position(), r.place);
        EXPECT_EQ(r.node->zOrder(), r.z);
        EXPECT_EQ(r.node->visible(), r.shown);
        EXPECT_EQ(r.node->scaleX(), getScaleValX());
        EXPECT_EQ(r.node->scaleY(), getScaleValY());
    }
    EXPECT_EQ(screenState(menu).modeMask->pictureName(), "mainmask.png");
    EXPECT_EQ(screenState(menu).titleSprite->pictureName(), "img_title.png");

    struct Faces {
        const platform::Button* button;
        const char* normal;
        const char* pressed;
    };
    for (const Faces& f :
         {Faces{screenState(menu).playButton, "btn_play.png", "btn_play_down.png"},
          Faces{screenState(menu).endlessButton, "btn_endless.png", "btn_endless_down.png"},
          Faces{screenState(menu).levelsButton, "btn_level.png", "btn_level_down.png"}}) {
        EXPECT_EQ(f.button->normalPicture(), f.normal);
        EXPECT_EQ(f.button->pressedPicture(), f.pressed);
    }

    // The two mode buttons share a menu at z-order 10; the play menu shares z-order 1 with the
    // title and lies above it, having been added later.
    const platform::Node* modeMenu = screenState(menu).endlessButton->parent();
    EXPECT_EQ(screenState(menu).levelsButton->parent(), modeMenu);
    EXPECT_EQ(modeMenu->zOrder(), 10);
    const platform::Node* playMenu = screenState(menu).playButton->parent();
    EXPECT_EQ(playMenu->zOrder(), 1);
    // The buttons' places are relative to these menus, so an offset or a scale here would move
    // them away from the screen places checked above.
    for (const platform::Node* m : {modeMenu, playMenu}) {
        EXPECT_EQ(m->parent(), menu);
        EXPECT_EQ(m->position(), (platform::Vec2{0, 0}));
        EXPECT_EQ(m->scaleX(), 1.0f);
    }
    const std::vector<platform::Node*> drawn = menu->children();
    EXPECT_GT(std::find(drawn.begin(), drawn.end(), playMenu),
              std::find(drawn.begin(), drawn.end(), screenState(menu).titleSprite));
}
