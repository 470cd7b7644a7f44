#include "screens/game/options_overlay.h"

#include "platform/core/actions.h"
#include "screens/layout.h"
#include "shell/asset_names.h"
#include "shell/scaling.h"
#include "shell/shared_state.h"

#include <string>
#include <vector>

namespace {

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

platform::Button* addStretchedButton(platform::Menu* menu, const std::string& normal,
                                     const std::string& pressed, platform::ButtonHandler handler,
                                     platform::Vec2 place, bool shown, int z = 0)
{
    platform::Button* button =
        menu->addButton(platform::Button::create(normal, pressed, std::move(handler)), z);
    button->setPosition(place);
    layout::stretch(button);
    button->setVisible(shown);
    return button;
}

} // namespace

void OptionsHost::buildHelpMask(int helpMaskZ)
{
    helpMask = add(platform::Sprite::create("mainmask.png"), helpMaskZ);
    helpMask->setPosition(layout::share(0.5, 0.5));
    layout::stretch(helpMask);
    helpMask->setVisible(false);
}

void OptionsHost::buildHelpPages()
{
    for (int i = 0; i < kHelpPageCount; ++i) {
        platform::Sprite* page = add(platform::Sprite::create(kHelpPagePictures[i]), 21);
        page->setPosition(layout::share(0.5, 0.5));
        layout::stretch(page);
        page->setVisible(false);
        howToPlayPages[i] = page;
    }
}

void OptionsHost::buildHelpButtons(platform::Menu* menu)
{
    helpCloseButton = addStretchedButton(
        menu, "Howtoplay_close.png", "Howtoplay_close_down.png",
        [this](platform::Button* b) { actClose(b); }, layout::share(0.92, 0.63), false);
    helpPrevButton = addStretchedButton(
        menu, "Howtoplay_btn_04.png", "Howtoplay_btn_down_04.png",
        [this](platform::Button* b) { actPrev(b); }, layout::share(0.1156, 0.33), false);
    helpNextButton = addStretchedButton(
        menu, "Howtoplay_btn_06.png", "Howtoplay_btn_down_06.png",
        [this](platform::Button* b) { actNext(b); }, layout::share(0.9, 0.33), false);
}

void OptionsHost::buildCrab(int z, bool stretched)
{
    crabHomePos = {static_cast<float>(getScreenWidth() * 309.0 / 640.0),
                   static_cast<float>(getScreenHeight() * 82 / 1136.0)};
    crabSprite = add(platform::Sprite::create(crabFrameName(1)), z);
    // Closed drawer: the crab waits 232 design units right of the place it takes when open.
    crabSprite->setPosition(crabHomePos.x + getScaleRateX(232), crabHomePos.y);
    if (stretched) {
        layout::stretch(crabSprite);
    } else {
        crabSprite->setScale(getScaleValY());
    }
}

void OptionsHost::startCrabAnimation(int frameCount)
{
    std::vector<platform::SpriteFrame> frames;
    for (int n = 1; n <= frameCount; ++n) {
        frames.push_back(platform::makeFrame(crabFrameName(n), {0, 0, 230, 175}));
    }
    crabSprite->stopAllActions();
    crabSprite->runAction(
        platform::repeatForever(platform::animate(std::move(frames), kCrabSecondsPerFrame, true)));
}

void OptionsHost::buildDrawer()
{
    backPlatePos = layout::design(522.5, 122);
    soundButtonPos = layout::design(453.5, 44.5);
    musicButtonPos = layout::design(518.5, 45.5);
    helpButtonPos = layout::design(584.5, 43.5);
    optionsMenuPos = {static_cast<float>(getScreenWidth() * 232 / 640.0), 0};

    auto menu = platform::Menu::create();
    soundOnButton = addStretchedButton(
        menu.get(), "btn_sound.png", "btn_sound_down.png",
        [this](platform::Button* b) { actSoundOn(b); }, soundButtonPos, false);
    soundOffButton = addStretchedButton(
        menu.get(), "btn_sound_disabled.png", "btn_sound_disabled.png",
        [this](platform::Button* b) { actSoundOff(b); }, soundButtonPos, false);
    musicOffButton = addStretchedButton(
        menu.get(), "btn_music_disabled.png", "btn_music_disabled.png",
        [this](platform::Button* b) { actMusicOff(b); }, musicButtonPos, false);
    musicOnButton = addStretchedButton(
        menu.get(), "btn_music.png", "btn_music_down.png",
        [this](platform::Button* b) { actMusicOn(b); }, musicButtonPos, false);
    helpButton = addStretchedButton(
        menu.get(), "btn_help.png", "btn_help_down.png",
        [this](platform::Button* b) { actHelp(b); }, helpButtonPos, true);
    // The plate spans the whole drawer. Touches go to the topmost button, so the plate lies
    // beneath the switches and the help button: they stay visible and take their own touches,
    // and the plate keeps only the touches that miss them.
    optionsBackPlate = addStretchedButton(
        menu.get(), "option_btns_back.png", "option_btns_back.png",
        [this](platform::Button* b) { actThree(b); }, backPlatePos, true, kBackPlateZ);
    optionsBackPlate->setFocusable(false);
    menu->setPosition(optionsMenuPos);
    optionsMenu = add(std::move(menu), 23);
}

void OptionsHost::actOption()
{
    playEffect(kClick);
    optionsOpen = !optionsOpen;
    if (optionsOpen) {
        (isSoundOn() ? soundOnButton : soundOffButton)->setVisible(true);
        (isMusicOn() ? musicOnButton : musicOffButton)->setVisible(true);
        helpButton->setVisible(true);
        drawerOpened();
        // The crab's earlier slide is left running: the slide started last decides its place.
        crabSprite->runAction(platform::moveTo(kDrawerSlideSeconds, crabHomePos));
        optionsMenu->stopAllActions();
        optionsMenu->runAction(platform::moveTo(kDrawerSlideSeconds, {0, 0}));
    } else {
        // The drawer's buttons stay as they are and slide out of sight with it.
        drawerClosed();
        crabSprite->runAction(platform::moveTo(
            kDrawerSlideSeconds, {crabHomePos.x + getScaleRateX(232), crabHomePos.y}));
        optionsMenu->stopAllActions();
        optionsMenu->runAction(platform::moveTo(kDrawerSlideSeconds, optionsMenuPos));
    }
}

void OptionsHost::actThree(platform::Button*) {}

void OptionsHost::actSoundOn(platform::Button*)
{
    switchClick();
    setSoundState(false);
    soundOnButton->setVisible(false);
    soundOffButton->setVisible(true);
}

void OptionsHost::actSoundOff(platform::Button*)
{
    switchClick();
    setSoundState(true);
    soundOnButton->setVisible(true);
    soundOffButton->setVisible(false);
}

void OptionsHost::actMusicOn(platform::Button*)
{
    switchClick();
    if (isMusicOn()) {
        stopBackgroundMusic();
    }
    setMusicState(false);
    musicOnButton->setVisible(false);
    musicOffButton->setVisible(true);
}

void OptionsHost::actMusicOff(platform::Button*)
{
    switchClick();
    if (!isMusicOn()) {
        stopBackgroundMusic();
        playMenuMusic();
    }
    setMusicState(true);
    musicOnButton->setVisible(true);
    musicOffButton->setVisible(false);
}

void OptionsHost::actHelp(platform::Button*)
{
    playEffect(kClick);
    // Only page 1 is shown; a page left visible from before stays until the next turn.
    helpMask->setVisible(true);
    howToPlayPages[0]->setVisible(true);
    helpCloseButton->setVisible(true);
    helpPrevButton->setVisible(true);
    helpNextButton->setVisible(true);
    howToPlayPage = 1;
    helpOpened();
}

void OptionsHost::actPrev(platform::Button*)
{
    playEffect(kClick);
    howToPlayPage = howToPlayPage - 1;
    if (howToPlayPage < 1) {
        howToPlayPage = 1;
    }
    showHowPlayPage(howToPlayPage);
}

void OptionsHost::actNext(platform::Button*)
{
    playEffect(kClick);
    howToPlayPage = howToPlayPage + 1;
    if (howToPlayPage > kHelpPageCount) {
        howToPlayPage = kHelpPageCount;
    }
    showHowPlayPage(howToPlayPage);
}

void OptionsHost::showHowPlayPage(int n)
{
    for (platform::Sprite* page : howToPlayPages) {
        page->setVisible(false);
    }
    if (n >= 1 && n <= kHelpPageCount) {
        howToPlayPages[n - 1]->setVisible(true);
    }
}

void OptionsHost::actClose(platform::Button*)
{
    playEffect(kClick);
    helpMask->setVisible(false);
    for (platform::Sprite* page : howToPlayPages) {
        page->setVisible(false);
    }
    helpCloseButton->setVisible(false);
    helpPrevButton->setVisible(false);
    helpNextButton->setVisible(false);
    helpClosed();
}

bool OptionsHost::closeOverlay()
{
    if (helpOpen()) {
        actClose(nullptr);
        return true;
    }
    if (optionsOpen) {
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
    switch (press.key) {
    case platform::Key::F1:
        if (!helpOpen())
            actHelp(nullptr);
        return true;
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
