/*
 * Exercises the options overlay: a drawer that slides when the crab is touched, the sound and
 * music switches on it, and the five help pages. Most tests run on the main menu, while the last
 * one builds the overlay on the main menu and the game screen in turn and compares both with one
 * set of tables. Handlers change the overlay's state, the global sound and music switches and the
 * audio log, and the tests read all three. Flags, faces and clicks are checked straight after a
 * press, but places only after enough time has been stepped for the slide to end.
 */
#include "screen_fixture.h"

#include "screens/game/game_scene.h"
#include "screens/menus/main_menu.h"

#include <algorithm>
#include <functional>

// Starts each test on a fresh main menu with the drawer closed and an empty audio log. The
// accessors go through menu, so they are valid only once SetUp has run.
class OverlayTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        show(MainMenu::createScene());
        menu = screen<MainMenu>();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // use menu without checking it again.
        ASSERT_NE(menu, nullptr);
        // Showing the menu logs a music stop and a play; dropping them lets the tests count their
        // own entries from zero.
        platform::Stage::get().audio().clearLog();
    }

    OptionsOverlay& options() const { return *menu->options(); }
    const OverlayState& overlay() const { return options().state(); }

    // Reads the crab's centre at the moment of the touch, so the same helper hits it with the
    // drawer open or closed.
    void tapCrab()
    {
        const platform::Vec2 at = centreOf(overlay().crabSprite);
        runner.tap(at.x, at.y);
    }

    // Gives one flag per page in array order, with page 1 at index 0, so {true, false, false,
    // false, false} means that page 1 alone is shown.
    std::vector<bool> pagesShown() const
    {
        std::vector<bool> shown;
        for (const platform::Sprite* page : overlay().howToPlayPages) {
            shown.push_back(page->visible());
        }
        return shown;
    }

    MainMenu* menu = nullptr;
};

TEST_F(OverlayTest, CrabTouchSlidesDrawerOpenAndClosedAgain)
{
    // Crab and drawer travel the same distance: the crab from 541 to 309 and the drawer from 232
    // to 0, both 232 to the left.
    const platform::Vec2 closedCrab = overlay().crabSprite->position();
    EXPECT_FLOAT_EQ(closedCrab.x, 541);
    EXPECT_FLOAT_EQ(overlay().optionsMenu->position().x, 232);

    tapCrab();
    EXPECT_TRUE(overlay().optionsOpen);
    EXPECT_EQ(effectCount("ef_click.mp3"), 1);
    // 1.1 seconds let the slide finish; the exact comparisons that follow would fail on a drawer
    // still moving.
    runner.stepSeconds(1.1);
    EXPECT_EQ(overlay().optionsMenu->position(), (platform::Vec2{0, 0}));
    EXPECT_EQ(overlay().crabSprite->position(), overlay().crabHomePos);
    EXPECT_FLOAT_EQ(overlay().crabHomePos.x, 309);
    EXPECT_FLOAT_EQ(overlay().crabHomePos.y, 82);
    // The crab keeps swimming while it slides.
    EXPECT_GE(overlay().crabSprite->runningActionCount(), 1u);

    tapCrab();
    EXPECT_FALSE(overlay().optionsOpen);
    runner.stepSeconds(1.1);
    EXPECT_EQ(overlay().optionsMenu->position(), overlay().optionsMenuPos);
    EXPECT_EQ(overlay().crabSprite->position(), closedCrab);
    // Closing hides nothing: the buttons slide out of sight with the drawer.
    EXPECT_TRUE(overlay().helpButton->visible());
}

TEST_F(OverlayTest, TwoQuickCrabTouchesEndClosed)
{
    const platform::Vec2 closedCrab = overlay().crabSprite->position();
    tapCrab();
    // The second toggle follows after 0.3 seconds instead of the 1.1 allowed for a full slide
    // elsewhere. Comparing the final places with the resting ones shows whether the two slides add
    // up wrongly.
    runner.stepSeconds(0.3);
    options().actOption();
    runner.stepSeconds(1.5);
    EXPECT_FALSE(overlay().optionsOpen);
    EXPECT_EQ(overlay().optionsMenu->position(), overlay().optionsMenuPos);
    EXPECT_EQ(overlay().crabSprite->position(), closedCrab);
}

TEST_F(OverlayTest, TouchAwayFromCrabDoesNothing)
{
    // Far from the closed crab, which rests at (541, 82).
    runner.tap(100, 600);
    // Time is stepped although nothing should happen, so that a slide started by mistake would
    // have moved the drawer before the check.
    runner.stepSeconds(1.1);
    EXPECT_FALSE(overlay().optionsOpen);
    EXPECT_EQ(overlay().optionsMenu->position(), overlay().optionsMenuPos);
    EXPECT_EQ(effectCount("ef_click.mp3"), 0);
}

TEST_F(OverlayTest, OpeningShowsTheFaceOfEachSwitchState)
{
    // Switched off after the menu was built, so the right face can only appear if opening the
    // drawer looks at the current state. All four faces are hidden until then.
    setSoundState(false);
    options().actOption();
    EXPECT_FALSE(overlay().soundOnButton->visible());
    EXPECT_TRUE(overlay().soundOffButton->visible());
    EXPECT_TRUE(overlay().musicOnButton->visible());
    EXPECT_FALSE(overlay().musicOffButton->visible());
    // Sound off: opening the drawer makes no click.
    EXPECT_EQ(effectCount("ef_click.mp3"), 0);
}

// The switches click only while the sound is off at the press; the other handlers only while
// it is on.
TEST_F(OverlayTest, ClickRule)
{
    using Handler = std::function<void(OptionsOverlay&)>;
    // One press and its expected result. Handlers are named after the face that is pressed, not
    // after the outcome: actSoundOn belongs to the "on" face and turns the sound off, while
    // actSoundOff turns it on. The state before the press decides the click, so actSoundOff with
    // the sound off logs one click and leaves the sound on.
    struct Case {
        const char* name;
        bool soundBefore;
        Handler press;
        bool clicks;
        bool soundAfter;
    };
    const Case cases[] = {
        {"sound switched off", true, [](OptionsOverlay& m) { m.actSoundOn(nullptr); }, false,
         false},
        {"sound switched on", false, [](OptionsOverlay& m) { m.actSoundOff(nullptr); }, true, true},
        {"music with sound on", true, [](OptionsOverlay& m) { m.actMusicOn(nullptr); }, false,
         true},
        {"music with sound off", false, [](OptionsOverlay& m) { m.actMusicOn(nullptr); }, true,
         false},
        {"music on, sound off", false, [](OptionsOverlay& m) { m.actMusicOff(nullptr); }, true,
         false},
        {"help with sound on", true, [](OptionsOverlay& m) { m.actHelp(nullptr); }, true, true},
        {"help with sound off", false, [](OptionsOverlay& m) { m.actHelp(nullptr); }, false, false},
        {"next with sound on", true, [](OptionsOverlay& m) { m.actNext(nullptr); }, true, true},
        {"close with sound off", false, [](OptionsOverlay& m) { m.actClose(nullptr); }, false,
         false},
        {"back plate", true, [](OptionsOverlay& m) { m.actThree(nullptr); }, false, true},
    };
    // All rows press the same overlay without rebuilding it. Only the sound switch and the audio
    // log are reset, so the music state and the help pages carry over from row to row, and no
    // expectation may depend on them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSoundState(c.soundBefore);
        platform::Stage::get().audio().clearLog();
        c.press(options());
        EXPECT_EQ(effectCount("ef_click.mp3"), c.clicks ? 1 : 0);
        EXPECT_EQ(isSoundOn(), c.soundAfter);
    }
}

TEST_F(OverlayTest, SoundSwitchSwapsItsFaces)
{
    // Opening the drawer is what first shows a face for each switch; the handlers then swap the
    // faces within a pair.
    options().actOption();
    options().actSoundOn(nullptr);
    EXPECT_FALSE(isSoundOn());
    EXPECT_FALSE(overlay().soundOnButton->visible());
    EXPECT_TRUE(overlay().soundOffButton->visible());
    options().actSoundOff(nullptr);
    EXPECT_TRUE(isSoundOn());
    EXPECT_TRUE(overlay().soundOnButton->visible());
    EXPECT_FALSE(overlay().soundOffButton->visible());
}

TEST_F(OverlayTest, MusicSwitchStopsAndRestartsMenuMusic)
{
    using platform::AudioEvent;
    options().actOption();
    options().actMusicOn(nullptr);
    EXPECT_FALSE(isMusicOn());
    EXPECT_TRUE(overlay().musicOffButton->visible());
    EXPECT_FALSE(overlay().musicOnButton->visible());
    const auto& log = platform::Stage::get().audio().log();
    ASSERT_EQ(log.size(), 2u); // the drawer's click, then the stop
    EXPECT_EQ(log[1].channel, AudioEvent::Channel::Music);
    EXPECT_EQ(log[1].op, AudioEvent::Op::Stop);

    platform::Stage::get().audio().clearLog();
    options().actMusicOff(nullptr);
    EXPECT_TRUE(isMusicOn());
    EXPECT_TRUE(overlay().musicOnButton->visible());
    EXPECT_FALSE(overlay().musicOffButton->visible());
    // No click is among these two entries, since the sound is on and the music switch is silent
    // then. Both come from restarting the music: a stop, then a looping play.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].op, AudioEvent::Op::Stop);
    EXPECT_EQ(log[1].channel, AudioEvent::Channel::Music);
    EXPECT_EQ(log[1].op, AudioEvent::Op::Play);
    EXPECT_EQ(log[1].file, "mainmenu.mp3");
    EXPECT_TRUE(log[1].loop);
}

TEST_F(OverlayTest, HelpPagesTurnAndStopAtTheEnds)
{
    using Pages = std::vector<bool>;
    // Pages count from 1, and 0 means that help has not been opened since the overlay was built.
    EXPECT_EQ(overlay().howToPlayPage, 0);
    options().actHelp(nullptr);
    EXPECT_TRUE(overlay().helpMask->visible());
    EXPECT_TRUE(overlay().helpCloseButton->visible());
    EXPECT_TRUE(overlay().helpPrevButton->visible());
    EXPECT_TRUE(overlay().helpNextButton->visible());
    EXPECT_EQ(pagesShown(), (Pages{true, false, false, false, false}));

    options().actPrev(nullptr);
    EXPECT_EQ(overlay().howToPlayPage, 1);
    EXPECT_EQ(pagesShown(), (Pages{true, false, false, false, false}));

    // Starting from page 1, four presses reach page 5 and the remaining two must leave it there.
    for (int i = 0; i < 6; ++i) {
        options().actNext(nullptr);
    }
    EXPECT_EQ(overlay().howToPlayPage, 5);
    EXPECT_EQ(pagesShown(), (Pages{false, false, false, false, true}));
    // Every press clicks, also those at the ends.
    EXPECT_EQ(effectCount("ef_click.mp3"), 8);
}

TEST_F(OverlayTest, HelpAgainWhilePageThreeIsShownAddsPageOne)
{
    using Pages = std::vector<bool>;
    options().actHelp(nullptr);
    options().actNext(nullptr);
    options().actNext(nullptr);
    options().actHelp(nullptr);
    // Opening help again sets the counter back to 1 and shows page 1, but does not hide the page
    // already on display, so pages 1 and 3 are visible together.
    EXPECT_EQ(overlay().howToPlayPage, 1);
    EXPECT_EQ(pagesShown(), (Pages{true, false, true, false, false}));
    options().actNext(nullptr);
    // Page 3 disappears too, although the turn goes from page 1 to page 2: turning a page clears
    // more than the page being left.
    EXPECT_EQ(pagesShown(), (Pages{false, true, false, false, false}));
}

TEST_F(OverlayTest, CloseHidesEverythingAndHelpReopensAtPageOne)
{
    using Pages = std::vector<bool>;
    options().actHelp(nullptr);
    options().actNext(nullptr);
    options().actNext(nullptr);
    options().actNext(nullptr);
    options().actClose(nullptr);
    EXPECT_FALSE(overlay().helpMask->visible());
    EXPECT_FALSE(overlay().helpCloseButton->visible());
    EXPECT_FALSE(overlay().helpPrevButton->visible());
    EXPECT_FALSE(overlay().helpNextButton->visible());
    EXPECT_EQ(pagesShown(), (Pages{false, false, false, false, false}));
    // Closing hides the pages but keeps the counter, here 1 plus three turns. Reopening at page 1
    // is therefore the work of actHelp, not of actClose.
    EXPECT_EQ(overlay().howToPlayPage, 4);

    options().actHelp(nullptr);
    EXPECT_EQ(overlay().howToPlayPage, 1);
    EXPECT_EQ(pagesShown(), (Pages{true, false, false, false, false}));
}

// The back plate is as large as the drawer and lies under all three buttons, as the real
// picture does; the buttons must still be on top of it to be seen and touched.
TEST_F(OverlayTest, DrawerButtonsSitOnTheBackPlateAndTakeTouches)
{
    // Taken about its centre at (522.5, 122), this size covers x from 407.5 to 637.5 and y from 4
    // to 240, which takes in the centres of all three buttons.
    overlay().optionsBackPlate->setContentSize({230, 236});
    tapCrab();
    runner.stepSeconds(1.1);
    // Taps the middle of a button, converted from the button's own coordinates to the world's. The
    // assertion first makes sure that the point also lies on the back plate, as a touch beside the
    // plate would prove nothing about which of the two is on top. The plate's box is in the drawer
    // menu's coordinates, hence the conversion back with toLocal().
    const auto tapButton = [&](platform::Button* button) {
        const platform::Vec2 at =
            button->toWorld({button->contentSize().width / 2, button->contentSize().height / 2});
        ASSERT_TRUE(
            overlay().optionsBackPlate->boundingBox().contains(overlay().optionsMenu->toLocal(at)));
        runner.tap(at.x, at.y);
    };
    tapButton(overlay().soundOnButton);
    EXPECT_FALSE(isSoundOn());
    tapButton(overlay().musicOnButton);
    EXPECT_FALSE(isMusicOn());
    tapButton(overlay().helpButton);
    EXPECT_TRUE(overlay().helpMask->visible());
    EXPECT_EQ(overlay().howToPlayPage, 1);

    // A later position in children() means drawn later, and so on top. Both nodes must have the
    // same parent: for a plate that is not a sibling, std::find returns end() and the check fails.
    const auto onTop = [](const platform::Node* button, const platform::Node* plate) {
        const auto drawn = button->parent()->children();
        return std::find(drawn.begin(), drawn.end(), button) >
               std::find(drawn.begin(), drawn.end(), plate);
    };
    EXPECT_TRUE(onTop(overlay().soundOffButton, overlay().optionsBackPlate));
    EXPECT_TRUE(onTop(overlay().musicOnButton, overlay().optionsBackPlate));
    EXPECT_TRUE(onTop(overlay().helpButton, overlay().optionsBackPlate));
}

// The two screens that carry the overlay build the same nodes and differ only in the z-orders
// of the help mask and the crab, the crab's scale and frame count, and the menu that holds the
// help buttons. The screen's two factors differ, so a crab scaled the wrong way or a place taken
// from the wrong axis shows.
using OverlayHosts = ScreenTest;

TEST_F(OverlayHosts, SameNodesOnBothScreensWithTheirFewDifferences)
{
    // Has to come before the factors are read and the screens are built, since both are meant to
    // follow this size.
    recordScreen(1080, 1920);
    const float sx = getScaleValX();
    const float sy = getScaleValY();
    // Turns a place on the 640 by 1136 design into one on this screen: (453.5, 44.5) becomes about
    // (765.28, 75.21).
    const auto design = [](double x, double y) {
        return platform::Vec2{static_cast<float>(1080 * x / 640),
                              static_cast<float>(1920 * y / 1136)};
    };
    // Turns fractions of the width and height into a place: (0.9, 0.33) becomes (972, 633.6).
    const auto share = [](double a, double b) {
        return platform::Vec2{static_cast<float>(a * 1080), static_cast<float>(b * 1920)};
    };

    struct HostRow {
        const char* name;
        // Shows the screen and returns it as the common base type. It is called inside the loop,
        // because each show() puts up a new screen and the checks need the one on display.
        std::function<Screen*()> build;
        int helpMaskZ;
        int helpMenuZ;
        int crabZ;
        // The main menu stretches the crab by both factors, while the game screen uses the height
        // factor on both axes and so keeps the picture's proportions.
        platform::Vec2 crabScale;
        const char* crabPictureAt700ms; // 3 frames have looped back to the first, 4 have not
    };
    const HostRow hosts[] = {
        {"main menu",
         [&] {
             show(MainMenu::createScene());
             return static_cast<Screen*>(screen<MainMenu>());
         },
         21,
         22,
         22,
         {sx, sy},
         "crab_01.png"},
        {"game screen",
         [&] {
             // Gives the game screen a freshly initialised level table instead of whatever the
             // main menu row left in it.
             initLevel_Info();
             show(GameScene::createScene());
             return static_cast<Screen*>(screen<GameScene>());
         },
         20,
         50,
         51,
         {sy, sy},
         "crab_04.png"},
    };

    struct ButtonRow {
        platform::Button* OverlayState::*member;
        const char* normal;
        const char* pressed;
        platform::Vec2 place;
        // Visibility right after building, with the drawer closed. The four switch faces wait for
        // the first opening, whereas the help button and back plate are visible from the start and
        // are merely out of place.
        bool shown;
    };
    // The two faces of a switch share one place, so a swap of visibility looks like a single
    // button changing. The "off" faces use the same picture whether pressed or not.
    const ButtonRow drawer[] = {
        {&OverlayState::soundOnButton, "btn_sound.png", "btn_sound_down.png", design(453.5, 44.5),
         false},
        {&OverlayState::soundOffButton, "btn_sound_disabled.png", "btn_sound_disabled.png",
         design(453.5, 44.5), false},
        {&OverlayState::musicOffButton, "btn_music_disabled.png", "btn_music_disabled.png",
         design(518.5, 45.5), false},
        {&OverlayState::musicOnButton, "btn_music.png", "btn_music_down.png", design(518.5, 45.5),
         false},
        {&OverlayState::helpButton, "btn_help.png", "btn_help_down.png", design(584.5, 43.5), true},
        {&OverlayState::optionsBackPlate, "option_btns_back.png", "option_btns_back.png",
         design(522.5, 122), true},
    };
    const ButtonRow help[] = {
        {&OverlayState::helpCloseButton, "Howtoplay_close.png", "Howtoplay_close_down.png",
         share(0.92, 0.63), false},
        {&OverlayState::helpPrevButton, "Howtoplay_btn_04.png", "Howtoplay_btn_down_04.png",
         share(0.1156, 0.33), false},
        {&OverlayState::helpNextButton, "Howtoplay_btn_06.png", "Howtoplay_btn_down_06.png",
         share(0.9, 0.33), false},
    };
    // Checks one button against its row. The parent is passed in, so the same code serves the
    // drawer and the help menu, and a button hung on the wrong menu fails even when its place is
    // right.
    const auto expectButton = [&](const Screen& host, const ButtonRow& row,
                                  const platform::Node* parent) {
        const platform::Button* button = host.options()->state().*row.member;
        SCOPED_TRACE(row.normal);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->normalPicture(), row.normal);
        EXPECT_EQ(button->pressedPicture(), row.pressed);
        EXPECT_EQ(button->position(), row.place);
        EXPECT_EQ(button->scaleX(), sx);
        EXPECT_EQ(button->scaleY(), sy);
        EXPECT_EQ(button->visible(), row.shown);
        EXPECT_EQ(button->parent(), parent);
    };

    for (const HostRow& row : hosts) {
        SCOPED_TRACE(row.name);
        Screen* host = row.build();
        ASSERT_NE(host, nullptr);

        EXPECT_EQ(host->options()->state().helpMask->pictureName(), "mainmask.png");
        EXPECT_EQ(host->options()->state().helpMask->zOrder(), row.helpMaskZ);
        EXPECT_EQ(host->options()->state().helpMask->position(), share(0.5, 0.5));
        EXPECT_EQ(host->options()->state().helpMask->scaleX(), sx);
        EXPECT_EQ(host->options()->state().helpMask->scaleY(), sy);
        EXPECT_FALSE(host->options()->state().helpMask->visible());
        for (int i = 0; i < 5; ++i) {
            const platform::Sprite* page =
                host->options()->state().howToPlayPages[static_cast<std::size_t>(i)];
            // Picture numbers start at 1 and the array at 0, so index 0 must hold
            // Howtoplay_01_02.png.
            EXPECT_EQ(page->pictureName(), "Howtoplay_0" + std::to_string(i + 1) + "_02.png");
            // Pages stay at 21 on both screens. That is above the game screen's mask at 20 but
            // level with the main menu's at 21, where the order of adding decides. The help
            // buttons, at 22 or 50, lie above the pages on either screen.
            EXPECT_EQ(page->zOrder(), 21);
            EXPECT_EQ(page->parent(), host);
            EXPECT_EQ(page->position(), share(0.5, 0.5));
            EXPECT_EQ(page->scaleY(), sy);
            EXPECT_FALSE(page->visible());
        }
        const platform::Node* helpMenu = host->options()->state().helpCloseButton->parent();
        ASSERT_NE(helpMenu, nullptr);
        EXPECT_EQ(helpMenu->parent(), host);
        EXPECT_EQ(helpMenu->zOrder(), row.helpMenuZ);
        EXPECT_EQ(helpMenu->position(), (platform::Vec2{0, 0}));
        for (const ButtonRow& b : help) {
            expectButton(*host, b, helpMenu);
        }

        EXPECT_EQ(host->options()->state().optionsMenu->parent(), host);
        EXPECT_EQ(host->options()->state().optionsMenu->zOrder(), 23);
        // The closed drawer's offset is 232 design units scaled by the width: 232 * 1080 / 640 =
        // 391.5.
        EXPECT_EQ(host->options()->state().optionsMenu->position(), (platform::Vec2{391.5f, 0}));
        // The menu itself stays unscaled because each button carries the two factors; scaling both
        // would apply them twice.
        EXPECT_EQ(host->options()->state().optionsMenu->scaleX(), 1.0f);
        for (const ButtonRow& b : drawer) {
            expectButton(*host, b, host->options()->state().optionsMenu);
        }
        // The two faces of a switch are stacked sound on, sound off, music off, music on, then
        // the help button.
        const std::vector<platform::Node*> stacked =
            host->options()->state().optionsMenu->children();
        std::vector<platform::Node*> faces;
        for (platform::Node* n : stacked) {
            // The back plate is left out, so this list fixes only the order of the buttons among
            // themselves.
            if (n != host->options()->state().optionsBackPlate) {
                faces.push_back(n);
            }
        }
        EXPECT_EQ(faces, (std::vector<platform::Node*>{host->options()->state().soundOnButton,
                                                       host->options()->state().soundOffButton,
                                                       host->options()->state().musicOffButton,
                                                       host->options()->state().musicOnButton,
                                                       host->options()->state().helpButton}));

        EXPECT_EQ(host->options()->state().crabHomePos, design(309, 82));
        // With the drawer closed the crab is at 912.9375 and its home at 521.4375, so it stands
        // 391.5 to the right, the same offset as the drawer.
        EXPECT_FLOAT_EQ(host->options()->state().crabSprite->position().x, 1080 * 541 / 640.0f);
        EXPECT_EQ(host->options()->state().crabSprite->position().y,
                  host->options()->state().crabHomePos.y);
        EXPECT_EQ(host->options()->state().crabSprite->zOrder(), row.crabZ);
        EXPECT_EQ(host->options()->state().crabSprite->parent(), host);
        EXPECT_EQ(host->options()->state().crabSprite->scaleX(), row.crabScale.x);
        EXPECT_EQ(host->options()->state().crabSprite->scaleY(), row.crabScale.y);
        EXPECT_TRUE(host->options()->state().crabSprite->visible());
        EXPECT_FALSE(host->options()->state().optionsOpen);
        EXPECT_EQ(host->options()->state().howToPlayPage, 0);

        runner.stepSeconds(0.3);
        EXPECT_EQ(host->options()->state().crabSprite->pictureName(), "crab_02.png");
        EXPECT_EQ(host->options()->state().crabSprite->frame().rect,
                  (platform::Rect{0, 0, 230, 175}));
        // Brings the total to 0.7 seconds. With 0.2 seconds a frame, for instance, three frame
        // changes have passed: a cycle of three is back at crab_01, while a cycle of four has
        // reached crab_04.
        runner.stepSeconds(0.4);
        EXPECT_EQ(host->options()->state().crabSprite->pictureName(), row.crabPictureAt700ms);
    }
}
