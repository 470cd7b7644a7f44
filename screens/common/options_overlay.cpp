/*
 * Runs a drawer of sound, music and help buttons that slides in beside a crab, and a help viewer
 * of five pages over a mask. The build methods create the nodes and store them in state_, which
 * the handlers then use unchecked, so building comes first, and buildCrab() before
 * startCrabAnimation(). Buttons, keys and closeOverlay() all go through the same act handlers,
 * which change the setting or page and swap what is visible. The hooks, each optional, tell the
 * host when the drawer or the help opens and closes.
 */
#include "screens/common/options_overlay.h"

#include "platform/core/actions.h"
#include "screens/common/stretched.h"
#include "screens/common/z_order.h"
#include "screens/layout.h"
#include "shell/asset_names.h"
#include "shell/scaling.h"
#include "shell/shared_state.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Used for both the crab and the menu, so the two start and arrive together.
constexpr float kDrawerSlideSeconds = 1.0f;
constexpr float kCrabSecondsPerFrame = 0.2f;
constexpr int kHelpPageCount = 5;
constexpr int kBackPlateZ = -1;
const char* const kClick = "ef_click.mp3";

const char* const kHelpPagePictures[kHelpPageCount] = {"Howtoplay_01_02.png", "Howtoplay_02_02.png",
                                                       "Howtoplay_03_02.png", "Howtoplay_04_02.png",
                                                       "Howtoplay_05_02.png"};

// The switches click only while the sound is off: switching the sound on is heard, switching it
// off is not.
void switchClick()
{
    if (!isSoundOn()) {
        playEffectAlways(kClick);
    }
}

} // namespace

OptionsOverlay::OptionsOverlay(platform::Node& screen, const layout::DesignFrame& drawerFrame,
                               const layout::DesignFrame& helpFrame, Hooks hooks)
    : screen_(screen), drawerFrame_(drawerFrame), helpFrame_(helpFrame), hooks_(std::move(hooks))
{
}

void OptionsOverlay::buildHelpMask(int helpMaskZ)
{
    state_.helpMask = screen_.add(platform::Sprite::create("mainmask.png"), helpMaskZ);
    state_.helpMask->setPosition(helpFrame_.share(0.5, 0.5));
    helpFrame_.stretch(state_.helpMask);
    state_.helpMask->setVisible(false);
}

// All pages lie on the same spot, hidden; showHowPlayPage() and actHelp() choose which one is
// seen.
void OptionsOverlay::buildHelpPages()
{
    for (int i = 0; i < kHelpPageCount; ++i) {
        platform::Sprite* page = screen_.add(platform::Sprite::create(kHelpPagePictures[i]),
                                             zorder::overlay::kHelpPagesZ);
        page->setPosition(helpFrame_.share(0.5, 0.5));
        helpFrame_.stretch(page);
        page->setVisible(false);
        state_.howToPlayPages[i] = page;
    }
}

// These go into the menu the caller passes, not the drawer's own, so they do not slide with the
// drawer.
void OptionsOverlay::buildHelpButtons(platform::Menu* menu)
{
    state_.helpCloseButton = addStretchedButton(
        helpFrame_, menu, "Howtoplay_close.png", "Howtoplay_close_down.png",
        [this](platform::Button* b) { actClose(b); }, helpFrame_.share(0.92, 0.63), false);
    state_.helpPrevButton = addStretchedButton(
        helpFrame_, menu, "Howtoplay_btn_04.png", "Howtoplay_btn_down_04.png",
        [this](platform::Button* b) { actPrev(b); }, helpFrame_.share(0.1156, 0.33), false);
    state_.helpNextButton = addStretchedButton(
        helpFrame_, menu, "Howtoplay_btn_06.png", "Howtoplay_btn_down_06.png",
        [this](platform::Button* b) { actNext(b); }, helpFrame_.share(0.9, 0.33), false);
}

// crabHomePos is the crab's place with the drawer open. `stretched` decides only how the picture
// is scaled; the place depends on the frame's own flag.
void OptionsOverlay::buildCrab(int z, bool stretched)
{
    // A stretched frame takes the place as a share of the whole screen: on a screen 1280 wide, x
    // is 1280 * 309 / 640 = 618.
    state_.crabHomePos = drawerFrame_.stretched
                             ? platform::Vec2{static_cast<float>(getScreenWidth() * 309.0 / 640.0),
                                              static_cast<float>(getScreenHeight() * 82 / 1136.0)}
                             : drawerFrame_.design(309, 82);
    state_.crabSprite = screen_.add(platform::Sprite::create(crabFrameName(1)), z);
    // Closed drawer: the crab waits 232 design units right of the place it takes when open.
    state_.crabSprite->setPosition(state_.crabHomePos.x + drawerFrame_.rateX(232),
                                   state_.crabHomePos.y);
    if (stretched) {
        drawerFrame_.stretch(state_.crabSprite);
    } else {
        // One factor for both axes keeps the crab's proportions.
        state_.crabSprite->setScale(drawerFrame_.scaleY());
    }
}

// Loops frames 1 to frameCount, each cut to the same 230 by 175 rectangle; 5 frames take 5 * 0.2 =
// 1 second a round. Clearing the sprite's actions first avoids two loops at once, but it also ends
// a slide that actOption() has started.
void OptionsOverlay::startCrabAnimation(int frameCount)
{
    std::vector<platform::SpriteFrame> frames;
    for (int n = 1; n <= frameCount; ++n) {
        frames.push_back(platform::makeFrame(crabFrameName(n), {0, 0, 230, 175}));
    }
    state_.crabSprite->stopAllActions();
    state_.crabSprite->runAction(
        platform::repeatForever(platform::animate(std::move(frames), kCrabSecondsPerFrame, true)));
}

void OptionsOverlay::buildDrawer()
{
    // Button places hold for the open drawer, when the menu is at {0, 0}. Closed, the menu's
    // offset moves them all right by 232 design units: the sound button goes from 453.5 to 685.5,
    // past the 640 wide design.
    state_.backPlatePos = drawerFrame_.design(522.5, 122);
    state_.soundButtonPos = drawerFrame_.design(453.5, 44.5);
    state_.musicButtonPos = drawerFrame_.design(518.5, 45.5);
    state_.helpButtonPos = drawerFrame_.design(584.5, 43.5);
    state_.optionsMenuPos = {drawerFrame_.stretched
                                 ? static_cast<float>(getScreenWidth() * 232 / 640.0)
                                 : drawerFrame_.rateX(232),
                             0};

    // The menu is lent out by pointer while the buttons are added and is handed to the screen only
    // at the end.
    auto menu = platform::Menu::create();
    // The on and off buttons of a switch share one place, so the handlers must keep just one of
    // the two visible.
    state_.soundOnButton = addStretchedButton(
        drawerFrame_, menu.get(), "btn_sound.png", "btn_sound_down.png",
        [this](platform::Button* b) { actSoundOn(b); }, state_.soundButtonPos, false);
    state_.soundOffButton = addStretchedButton(
        drawerFrame_, menu.get(), "btn_sound_disabled.png", "btn_sound_disabled.png",
        [this](platform::Button* b) { actSoundOff(b); }, state_.soundButtonPos, false);
    state_.musicOffButton = addStretchedButton(
        drawerFrame_, menu.get(), "btn_music_disabled.png", "btn_music_disabled.png",
        [this](platform::Button* b) { actMusicOff(b); }, state_.musicButtonPos, false);
    state_.musicOnButton = addStretchedButton(
        drawerFrame_, menu.get(), "btn_music.png", "btn_music_down.png",
        [this](platform::Button* b) { actMusicOn(b); }, state_.musicButtonPos, false);
    state_.helpButton = addStretchedButton(
        drawerFrame_, menu.get(), "btn_help.png", "btn_help_down.png",
        [this](platform::Button* b) { actHelp(b); }, state_.helpButtonPos, true);
    // The plate spans the whole drawer. Touches go to the topmost button, so the plate lies
    // beneath the switches and the help button: they stay visible and take their own touches,
    // and the plate keeps only the touches that miss them.
    state_.optionsBackPlate = addStretchedButton(
        drawerFrame_, menu.get(), "option_btns_back.png", "option_btns_back.png",
        [this](platform::Button* b) { actThree(b); }, state_.backPlatePos, true, kBackPlateZ);
    // Pressing the plate does nothing, so keyboard focus should not stop on it.
    state_.optionsBackPlate->setFocusable(false);
    menu->setPosition(state_.optionsMenuPos);
    state_.optionsMenu = screen_.add(std::move(menu), zorder::overlay::kDrawerZ);
}

// Toggles the drawer: one handler both opens and closes it, so a caller that wants only one of
// these must check optionsOpen first.
void OptionsOverlay::actOption()
{
    playEffect(kClick);
    state_.optionsOpen = !state_.optionsOpen;
    // Shows the button for the current setting but does not hide its partner; that is left to the
    // switch handlers.
    if (state_.optionsOpen) {
        (isSoundOn() ? state_.soundOnButton : state_.soundOffButton)->setVisible(true);
        (isMusicOn() ? state_.musicOnButton : state_.musicOffButton)->setVisible(true);
        state_.helpButton->setVisible(true);
        if (hooks_.drawerOpened)
            hooks_.drawerOpened();
        // The crab's earlier slide is left running: the slide started last decides its place.
        state_.crabSprite->runAction(platform::moveTo(kDrawerSlideSeconds, state_.crabHomePos));
        // Ends a slide still under way so that two moves do not pull the menu apart. The crab's
        // actions are not cleared, since that would stop its frame loop too.
        state_.optionsMenu->stopAllActions();
        state_.optionsMenu->runAction(platform::moveTo(kDrawerSlideSeconds, {0, 0}));
    } else {
        // The drawer's buttons stay as they are and slide out of sight with it.
        if (hooks_.drawerClosed)
            hooks_.drawerClosed();
        // The same closed place as in buildCrab(); the two must agree.
        state_.crabSprite->runAction(
            platform::moveTo(kDrawerSlideSeconds, {state_.crabHomePos.x + drawerFrame_.rateX(232),
                                                   state_.crabHomePos.y}));
        state_.optionsMenu->stopAllActions();
        state_.optionsMenu->runAction(platform::moveTo(kDrawerSlideSeconds, state_.optionsMenuPos));
    }
}

// The plate needs a handler only because it is a button; it is there for its picture and to catch
// touches.
void OptionsOverlay::actThree(platform::Button*) {}

// Named after the state it is pressed in: the sound is on, and this turns it off.
void OptionsOverlay::actSoundOn(platform::Button*)
{
    // Must run before the setting changes, as it reads the old one: here the sound is still on, so
    // no click is played.
    switchClick();
    setSoundState(false);
    state_.soundOnButton->setVisible(false);
    state_.soundOffButton->setVisible(true);
}

void OptionsOverlay::actSoundOff(platform::Button*)
{
    // The sound is still off at this point, so the click is played.
    switchClick();
    setSoundState(true);
    state_.soundOnButton->setVisible(true);
    state_.soundOffButton->setVisible(false);
}

void OptionsOverlay::actMusicOn(platform::Button*)
{
    switchClick();
    // Asked before the setting changes; after setMusicState(false) the test would fail and the
    // track would play on.
    if (isMusicOn()) {
        stopBackgroundMusic();
    }
    setMusicState(false);
    state_.musicOnButton->setVisible(false);
    state_.musicOffButton->setVisible(true);
}

void OptionsOverlay::actMusicOff(platform::Button*)
{
    switchClick();
    // Also tested against the old setting. Whatever was playing is stopped and the menu's track
    // starts, not the track that was on when the music was switched off.
    if (!isMusicOn()) {
        stopBackgroundMusic();
        playMenuMusic();
    }
    setMusicState(true);
    state_.musicOnButton->setVisible(true);
    state_.musicOffButton->setVisible(false);
}

void OptionsOverlay::actHelp(platform::Button*)
{
    playEffect(kClick);
    // Only page 1 is shown; a page left visible from before stays until the next turn.
    state_.helpMask->setVisible(true);
    state_.howToPlayPages[0]->setVisible(true);
    state_.helpCloseButton->setVisible(true);
    state_.helpPrevButton->setVisible(true);
    state_.helpNextButton->setVisible(true);
    // Pages count from 1, the array from 0. Without this reset, help closed on page 4 and opened
    // again would turn to page 5 on Next instead of page 2.
    state_.howToPlayPage = 1;
    if (hooks_.helpOpened)
        hooks_.helpOpened();
}

// On page 1 the number drops to 0 and is put back to 1: the click sounds and the page stays. There
// is no wrap to the last page.
void OptionsOverlay::actPrev(platform::Button*)
{
    playEffect(kClick);
    state_.howToPlayPage = state_.howToPlayPage - 1;
    if (state_.howToPlayPage < 1) {
        state_.howToPlayPage = 1;
    }
    showHowPlayPage(state_.howToPlayPage);
}

void OptionsOverlay::actNext(platform::Button*)
{
    playEffect(kClick);
    state_.howToPlayPage = state_.howToPlayPage + 1;
    // Likewise at the end: 5 becomes 6 and goes back to 5.
    if (state_.howToPlayPage > kHelpPageCount) {
        state_.howToPlayPage = kHelpPageCount;
    }
    showHowPlayPage(state_.howToPlayPage);
}

// Hides every page before showing one, which also clears a page left over from before. An n
// outside 1 to 5 leaves none visible.
void OptionsOverlay::showHowPlayPage(int n)
{
    for (platform::Sprite* page : state_.howToPlayPages) {
        page->setVisible(false);
    }
    if (n >= 1 && n <= kHelpPageCount) {
        state_.howToPlayPages[n - 1]->setVisible(true);
    }
}

// The button argument is not used, so closeOverlay() can pass null. howToPlayPage keeps its value
// until actHelp() resets it.
void OptionsOverlay::actClose(platform::Button*)
{
    playEffect(kClick);
    state_.helpMask->setVisible(false);
    for (platform::Sprite* page : state_.howToPlayPages) {
        page->setVisible(false);
    }
    state_.helpCloseButton->setVisible(false);
    state_.helpPrevButton->setVisible(false);
    state_.helpNextButton->setVisible(false);
    if (hooks_.helpClosed)
        hooks_.helpClosed();
}

// Closes one layer a call, the help before the drawer: with both open it takes two calls. False
// means nothing was open, so the caller can use the request for something else.
bool OptionsOverlay::closeOverlay()
{
    if (helpOpen()) {
        actClose(nullptr);
        return true;
    }
    if (state_.optionsOpen) {
        // A toggle, but the check above makes sure that it closes here.
        actOption();
        return true;
    }
    return false;
}

// The same handlers as the drawer's buttons, so a key leaves the switches as a touch would.
bool OptionsOverlay::switchKey(const platform::KeyPress& press)
{
    // False leaves the press to the caller; true means it was used up, even where nothing changed.
    if (!press.plain())
        return false;
    // Open pages turn with the arrows across and the page keys (a controller's shoulders);
    // Up, Down and Tab still walk the ring over the pages' buttons.
    if (helpOpen()) {
        switch (press.key) {
        case platform::Key::Left:
        case platform::Key::A:
        case platform::Key::PageUp:
            actPrev(nullptr);
            return true;
        case platform::Key::Right:
        case platform::Key::D:
        case platform::Key::PageDown:
            actNext(nullptr);
            return true;
        default:
            // Other keys go on to the switch below, so M and S work while the help is open.
            break;
        }
    }
    switch (press.key) {
    case platform::Key::F1:
        // Opening again would jump back to page 1, so with the help open the key is taken but does
        // nothing.
        if (!helpOpen())
            actHelp(nullptr);
        return true;
    case platform::Key::O:
        // The crab's touch, for players without a pointer; its buttons are the ring's once in.
        if (!helpOpen())
            actOption();
        return true;
    case platform::Key::M:
        // The handler named for the current state is the one that flips it: with music on,
        // actMusicOn() turns it off.
        if (isMusicOn())
            actMusicOn(nullptr);
        else
            actMusicOff(nullptr);
        return true;
    case platform::Key::S:
        if (isSoundOn())
            actSoundOn(nullptr);
        else
            actSoundOff(nullptr);
        return true;
    default:
        return false;
    }
}
