/*
 * Builds and runs the options drawer, with its crab and its sound, music and help buttons, and the
 * how-to-play pages that open from it. The build methods leave their nodes and resting places in
 * overlay_, and the act methods then show, hide or slide those nodes, so building has to come
 * first. Button presses and keys end in the same act methods, which ignore the button they are
 * given, so keys pass null. Opening or closing the drawer or the pages also calls a matching
 * method, such as drawerOpened or helpClosed, so that the screen can respond.
 */
#include "screens/game/options_overlay.h"

#include "platform/core/actions.h"
#include "screens/common/stretched.h"
#include "screens/common/z_order.h"
#include "screens/layout.h"
#include "shell/asset_names.h"
#include "shell/scaling.h"
#include "shell/shared_state.h"

#include <string>
#include <vector>

namespace {

constexpr float kDrawerSlideSeconds = 1.0f;
constexpr float kCrabSecondsPerFrame = 0.2f;
// Sizes the picture list and bounds the building and turning of pages. overlay_.howToPlayPages
// must have room for this many.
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

void OptionsHost::buildHelpMask(int helpMaskZ)
{
    overlay_.helpMask = add(platform::Sprite::create("mainmask.png"), helpMaskZ);
    overlay_.helpMask->setPosition(helpFrame_.share(0.5, 0.5));
    helpFrame_.stretch(overlay_.helpMask);
    overlay_.helpMask->setVisible(false);
}

void OptionsHost::buildHelpPages()
{
    for (int i = 0; i < kHelpPageCount; ++i) {
        // The pages lie one over another at the same place and height, so turning a page is only a
        // matter of which one is visible.
        platform::Sprite* page =
            add(platform::Sprite::create(kHelpPagePictures[i]), zorder::overlay::kHelpPagesZ);
        page->setPosition(helpFrame_.share(0.5, 0.5));
        helpFrame_.stretch(page);
        page->setVisible(false);
        overlay_.howToPlayPages[i] = page;
    }
}

void OptionsHost::buildHelpButtons(platform::Menu* menu)
{
    overlay_.helpCloseButton = addStretchedButton(
        helpFrame_, menu, "Howtoplay_close.png", "Howtoplay_close_down.png",
        [this](platform::Button* b) { actClose(b); }, helpFrame_.share(0.92, 0.63), false);
    overlay_.helpPrevButton = addStretchedButton(
        helpFrame_, menu, "Howtoplay_btn_04.png", "Howtoplay_btn_down_04.png",
        [this](platform::Button* b) { actPrev(b); }, helpFrame_.share(0.1156, 0.33), false);
    overlay_.helpNextButton = addStretchedButton(
        helpFrame_, menu, "Howtoplay_btn_06.png", "Howtoplay_btn_down_06.png",
        [this](platform::Button* b) { actNext(b); }, helpFrame_.share(0.9, 0.33), false);
}

void OptionsHost::buildCrab(int z, bool stretched)
{
    // Where the crab stands with the drawer open. In a stretched frame each axis follows the
    // screen by itself: 1280 by 2272 gives 618 and 164, twice the design's 309 and 82.
    overlay_.crabHomePos =
        drawerFrame_.stretched
            ? platform::Vec2{static_cast<float>(getScreenWidth() * 309.0 / 640.0),
                             static_cast<float>(getScreenHeight() * 82 / 1136.0)}
            : drawerFrame_.design(309, 82);
    overlay_.crabSprite = add(platform::Sprite::create(crabFrameName(1)), z);
    // Closed drawer: the crab waits 232 design units right of the place it takes when open.
    overlay_.crabSprite->setPosition(overlay_.crabHomePos.x + drawerFrame_.rateX(232),
                                     overlay_.crabHomePos.y);
    // The caller's argument decides the crab's size, while drawerFrame_.stretched decided its
    // place above, so the two can differ. Unstretched, one factor serves both axes and the crab
    // keeps its proportions.
    if (stretched) {
        drawerFrame_.stretch(overlay_.crabSprite);
    } else {
        overlay_.crabSprite->setScale(drawerFrame_.scaleY());
    }
}

void OptionsHost::startCrabAnimation(int frameCount)
{
    std::vector<platform::SpriteFrame> frames;
    // Picture names count from 1, so a frameCount of 4 needs pictures 1 to 4 and takes 0.8 s a
    // round.
    for (int n = 1; n <= frameCount; ++n) {
        frames.push_back(platform::makeFrame(crabFrameName(n), {0, 0, 230, 175}));
    }
    // This ends a drawer slide as well, since slides run on the same sprite: a call in mid-slide
    // would leave the crab where it had got to.
    overlay_.crabSprite->stopAllActions();
    overlay_.crabSprite->runAction(
        platform::repeatForever(platform::animate(std::move(frames), kCrabSecondsPerFrame, true)));
}

void OptionsHost::buildDrawer()
{
    overlay_.backPlatePos = drawerFrame_.design(522.5, 122);
    overlay_.soundButtonPos = drawerFrame_.design(453.5, 44.5);
    overlay_.musicButtonPos = drawerFrame_.design(518.5, 45.5);
    overlay_.helpButtonPos = drawerFrame_.design(584.5, 43.5);
    // The menu's place with the drawer shut. The buttons are its children and move with it, so
    // this one offset hides them all, and its 232 is the same distance the crab travels. A
    // stretched frame on a screen 1280 wide gives 464.
    overlay_.optionsMenuPos = {drawerFrame_.stretched
                                   ? static_cast<float>(getScreenWidth() * 232 / 640.0)
                                   : drawerFrame_.rateX(232),
                               0};

    auto menu = platform::Menu::create();
    // A switch is named for the state it shows, and pressing it changes to the other:
    // soundOnButton stands for sound that is on, and actSoundOn turns it off. The two buttons of a
    // pair share one place, so only one of them should be visible at a time.
    overlay_.soundOnButton = addStretchedButton(
        drawerFrame_, menu.get(), "btn_sound.png", "btn_sound_down.png",
        [this](platform::Button* b) { actSoundOn(b); }, overlay_.soundButtonPos, false);
    overlay_.soundOffButton = addStretchedButton(
        drawerFrame_, menu.get(), "btn_sound_disabled.png", "btn_sound_disabled.png",
        [this](platform::Button* b) { actSoundOff(b); }, overlay_.soundButtonPos, false);
    overlay_.musicOffButton = addStretchedButton(
        drawerFrame_, menu.get(), "btn_music_disabled.png", "btn_music_disabled.png",
        [this](platform::Button* b) { actMusicOff(b); }, overlay_.musicButtonPos, false);
    overlay_.musicOnButton = addStretchedButton(
        drawerFrame_, menu.get(), "btn_music.png", "btn_music_down.png",
        [this](platform::Button* b) { actMusicOn(b); }, overlay_.musicButtonPos, false);
    overlay_.helpButton = addStretchedButton(
        drawerFrame_, menu.get(), "btn_help.png", "btn_help_down.png",
        [this](platform::Button* b) { actHelp(b); }, overlay_.helpButtonPos, true);
    // The plate spans the whole drawer. Touches go to the topmost button, so the plate lies
    // beneath the switches and the help button: they stay visible and take their own touches,
    // and the plate keeps only the touches that miss them.
    overlay_.optionsBackPlate = addStretchedButton(
        drawerFrame_, menu.get(), "option_btns_back.png", "option_btns_back.png",
        [this](platform::Button* b) { actThree(b); }, overlay_.backPlatePos, true, kBackPlateZ);
    // Keyboard focus would otherwise stop on a button whose handler, actThree, does nothing.
    overlay_.optionsBackPlate->setFocusable(false);
    menu->setPosition(overlay_.optionsMenuPos);
    // The menu is given away here, so the buttons and the position have to be set before this
    // line. Later code reaches it through overlay_.optionsMenu.
    overlay_.optionsMenu = add(std::move(menu), zorder::overlay::kDrawerZ);
}

void OptionsHost::actOption()
{
    playEffect(kClick);
    // The flag turns as the slide starts, not as it ends. A second press in mid-slide therefore
    // sends the drawer back from wherever it has got to.
    overlay_.optionsOpen = !overlay_.optionsOpen;
    if (overlay_.optionsOpen) {
        (isSoundOn() ? overlay_.soundOnButton : overlay_.soundOffButton)->setVisible(true);
        (isMusicOn() ? overlay_.musicOnButton : overlay_.musicOffButton)->setVisible(true);
        overlay_.helpButton->setVisible(true);
        drawerOpened();
        // The crab's earlier slide is left running: the slide started last decides its place.
        overlay_.crabSprite->runAction(platform::moveTo(kDrawerSlideSeconds, overlay_.crabHomePos));
        overlay_.optionsMenu->stopAllActions();
        overlay_.optionsMenu->runAction(platform::moveTo(kDrawerSlideSeconds, {0, 0}));
    } else {
        // The drawer's buttons stay as they are and slide out of sight with it.
        drawerClosed();
        overlay_.crabSprite->runAction(
            platform::moveTo(kDrawerSlideSeconds, {overlay_.crabHomePos.x + drawerFrame_.rateX(232),
                                                   overlay_.crabHomePos.y}));
        overlay_.optionsMenu->stopAllActions();
        overlay_.optionsMenu->runAction(
            platform::moveTo(kDrawerSlideSeconds, overlay_.optionsMenuPos));
    }
}

void OptionsHost::actThree(platform::Button*) {}

void OptionsHost::actSoundOn(platform::Button*)
{
    // Must come before the state changes, because switchClick looks at the sound as it still is.
    // With the sound on it stays quiet here; after setSoundState(false) it would click.
    switchClick();
    setSoundState(false);
    overlay_.soundOnButton->setVisible(false);
    overlay_.soundOffButton->setVisible(true);
}

void OptionsHost::actSoundOff(platform::Button*)
{
    switchClick();
    setSoundState(true);
    overlay_.soundOnButton->setVisible(true);
    overlay_.soundOffButton->setVisible(false);
}

void OptionsHost::actMusicOn(platform::Button*)
{
    // The click goes by the sound's state, not the music's: with the sound off the music switch
    // clicks both ways, with the sound on neither way.
    switchClick();
    if (isMusicOn()) {
        stopBackgroundMusic();
    }
    setMusicState(false);
    overlay_.musicOnButton->setVisible(false);
    overlay_.musicOffButton->setVisible(true);
}

void OptionsHost::actMusicOff(platform::Button*)
{
    switchClick();
    // If the music is already on, the track is not started over; only the state and the buttons
    // are set.
    if (!isMusicOn()) {
        stopBackgroundMusic();
        playMenuMusic();
    }
    setMusicState(true);
    overlay_.musicOnButton->setVisible(true);
    overlay_.musicOffButton->setVisible(false);
}

void OptionsHost::actHelp(platform::Button*)
{
    playEffect(kClick);
    // Only page 1 is shown; a page left visible from before stays until the next turn.
    overlay_.helpMask->setVisible(true);
    overlay_.howToPlayPages[0]->setVisible(true);
    overlay_.helpCloseButton->setVisible(true);
    overlay_.helpPrevButton->setVisible(true);
    overlay_.helpNextButton->setVisible(true);
    // Pages count from 1 and the array from 0. actPrev and actNext step from this number, so
    // without the reset the first turn would start from the page last read.
    overlay_.howToPlayPage = 1;
    helpOpened();
}

void OptionsHost::actPrev(platform::Button*)
{
    playEffect(kClick);
    overlay_.howToPlayPage = overlay_.howToPlayPage - 1;
    // Pages do not wrap round. Going back from page 1 gives 0, which becomes 1 again, and the same
    // page is shown once more; actNext does likewise after the last page.
    if (overlay_.howToPlayPage < 1) {
        overlay_.howToPlayPage = 1;
    }
    showHowPlayPage(overlay_.howToPlayPage);
}

void OptionsHost::actNext(platform::Button*)
{
    playEffect(kClick);
    overlay_.howToPlayPage = overlay_.howToPlayPage + 1;
    if (overlay_.howToPlayPage > kHelpPageCount) {
        overlay_.howToPlayPage = kHelpPageCount;
    }
    showHowPlayPage(overlay_.howToPlayPage);
}

void OptionsHost::showHowPlayPage(int n)
{
    // Hides all the pages and not just the one being left, which also clears a page that actHelp
    // found still visible.
    for (platform::Sprite* page : overlay_.howToPlayPages) {
        page->setVisible(false);
    }
    // A number outside the range leaves no page showing. Both callers bring theirs into range
    // first.
    if (n >= 1 && n <= kHelpPageCount) {
        overlay_.howToPlayPages[n - 1]->setVisible(true);
    }
}

void OptionsHost::actClose(platform::Button*)
{
    playEffect(kClick);
    overlay_.helpMask->setVisible(false);
    for (platform::Sprite* page : overlay_.howToPlayPages) {
        page->setVisible(false);
    }
    overlay_.helpCloseButton->setVisible(false);
    overlay_.helpPrevButton->setVisible(false);
    overlay_.helpNextButton->setVisible(false);
    helpClosed();
}

bool OptionsHost::closeOverlay()
{
    // One call closes one layer, the pages before the drawer beneath them. With both open, the
    // first call closes the pages, the second the drawer, and a third returns false, which tells
    // the caller that the key is free for something else, such as pausing.
    if (helpOpen()) {
        actClose(nullptr);
        return true;
    }
    if (overlay_.optionsOpen) {
        actOption();
        return true;
    }
    return false;
}

// The same handlers as the drawer's buttons, so a key leaves the switches as a touch would.
bool OptionsHost::switchKey(const platform::KeyPress& press)
{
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
            // Leaves only the inner switch. M and S therefore still work over open pages, while F1
            // and O are taken below without doing anything.
            break;
        }
    }
    switch (press.key) {
    case platform::Key::F1:
        if (!helpOpen())
            actHelp(nullptr);
        return true;
    case platform::Key::O:
        // The crab's touch, for players without a pointer; its buttons are the ring's once in.
        if (!helpOpen())
            actOption();
        return true;
    // The state picks the handler, just as it picks which button is visible. The handlers set the
    // buttons even with the drawer shut, so it shows the right switch when it next slides in.
    case platform::Key::M:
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
