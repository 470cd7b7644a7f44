/*
 * Builds the title menu and moves it between two states, told apart by whether the mode mask is
 * visible: hidden, Play is offered; visible, Endless and Levels are. Play goes forward, Esc goes
 * back, and the two help hooks hide the buttons and later restore them from the mask. Endless and
 * Levels set the endless flag and then replace the scene, which ends this layer. The crab, the
 * drawer and the help pages are left to the options overlay.
 */
#include "screens/menus/main_menu.h"

#include "host/host.h"
#include "platform/core/actions.h"
#include "platform/core/stage.h"
#include "screens/common/stretched.h"
#include "screens/common/z_order.h"
#include "screens/game/game_scene.h"
#include "screens/layout.h"
#include "screens/menus/level_select.h"
#include "shell/progress.h"
#include "shell/shared_state.h"

bool MainMenu::init()
{
    loadFullAds();
    gameRandom().seed(menuSeed());

    const layout::MenuFrames frames = layout::menuFrames();
    const layout::DesignFrame& content = frames.content;
    // Made before the build calls below, and before touches or keys arrive, since those handlers
    // use the pointer without a null check.
    options_ = std::make_unique<OptionsOverlay>(
        *this, frames.drawer, content,
        OptionsOverlay::Hooks{.drawerOpened = nullptr,
                              .drawerClosed = nullptr,
                              .helpOpened = [this] { helpOpened(); },
                              .helpClosed = [this] { helpClosed(); }});
    const platform::Vec2 centre = layout::share(0.5, 0.5);
    if (frames.backdrop.stretched)
        addStretchedSprite(frames.backdrop, this, "main_bg.jpg", centre,
                           zorder::mainMenu::kBackgroundZ, true);
    else
        add(layout::coverSprite("main_bg.jpg"), zorder::mainMenu::kBackgroundZ);
    // A plain shade: stretched over the whole screen whatever its shape.
    state_.modeMask = addStretchedSprite(layout::DesignFrame{}, this, "mainmask.png", centre,
                                         zorder::mainMenu::kModeMaskZ, false);
    options_->buildHelpMask(zorder::mainMenu::kHelpMaskZ);
    options_->buildHelpPages();
    // Takes a height in the 1136-unit design: on a stretched screen 2272 high, 750 becomes 2272 *
    // 750 / 1136 = 1500. Otherwise the content frame places it, with 320 as the middle of the 640
    // width.
    const auto atHeight = [&](double y) {
        return content.stretched
                   ? platform::Vec2{centre.x, static_cast<float>(getScreenHeight() * y / 1136.0)}
                   : content.design(320, y);
    };
    state_.titleSprite = addStretchedSprite(content, this, "img_title.png", atHeight(750),
                                            zorder::mainMenu::kTitleZ, true);

    auto playMenu = platform::Menu::create();
    state_.playButton = addStretchedButton(
        content, playMenu.get(), "btn_play.png", "btn_play_down.png",
        [this](platform::Button* b) { actPlay(b); }, atHeight(460), true);

    auto modeMenu = platform::Menu::create();
    // These two belong to the choice of mode: actPlay shows them together with the mask.
    state_.endlessButton = addStretchedButton(
        content, modeMenu.get(), "btn_endless.png", "btn_endless_down.png",
        [this](platform::Button* b) { actEndless(b); }, content.share(0.5, 0.361), false);
    state_.levelsButton = addStretchedButton(
        content, modeMenu.get(), "btn_level.png", "btn_level_down.png",
        [this](platform::Button* b) { actLevels(b); }, content.share(0.5, 0.515), false);

    auto helpMenu = platform::Menu::create();
    options_->buildHelpButtons(helpMenu.get());

    // The menus are handed over after their buttons are in, because a moved-from pointer is null
    // and its get() would give the builders nothing.
    add(std::move(modeMenu), zorder::mainMenu::kModeMenuZ);
    options_->buildCrab(zorder::mainMenu::kCrabZ, true);
    options_->startCrabAnimation(3);
    options_->buildDrawer();
    add(std::move(helpMenu), zorder::mainMenu::kHelpMenuZ);
    add(std::move(playMenu), zorder::mainMenu::kPlayMenuZ);
    // One Enter plays, as one click does.
    platform::Stage::get().setFocus(state_.playButton);

    if (isMusicOn()) {
        stopBackgroundMusic();
        playMenuMusic();
    }
    // Without saved progress the level records are set up afresh. This comes before a button can
    // lead on, as level select reads the records during its own set-up.
    if (!loadGameInfo()) {
        initLevel_Info();
    }
    return true;
}

// Each call queues the next one, so requests fall at 0, 50, 100 s and so on.
void MainMenu::loadFullAds()
{
    // The sequence ends with the layer, so the requests stop when the menu is left.
    runAction(platform::sequence(platform::delay(kAdvertSeconds),
                                 platform::call([this] { loadFullAds(); })));
    host::loadFullAds();
}

void MainMenu::actPlay(platform::Button*)
{
    playEffect("ef_click.mp3");
    state_.modeMask->setVisible(true);
    state_.playButton->setVisible(false);
    state_.levelsButton->setVisible(true);
    state_.endlessButton->setVisible(true);
    // Play held the focus and is now hidden, so the focus moves to a button that shows.
    platform::Stage::get().setFocus(state_.levelsButton);
}

void MainMenu::actEndless(platform::Button*)
{
    setEndlessMode(true);
    loadFullAds();
    playEffect("ef_click.mp3");
    platform::Stage::get().replaceScene(GameScene::createScene());
}

void MainMenu::actLevels(platform::Button*)
{
    // Level select starts the game without touching this flag, so a true left from an endless game
    // would carry over.
    setEndlessMode(false);
    loadFullAds();
    playEffect("ef_click.mp3");
    platform::Stage::get().replaceScene(LevelSelect::createScene());
}

void MainMenu::onTouchesBegan(const std::vector<platform::Touch>& touches)
{
    if (touches.empty()) {
        return;
    }
    // Just the first touch counts, tested against the crab's bounding box.
    if (options_->state().crabSprite->boundingBox().contains(touches.front().location)) {
        options_->actOption();
    }
}

// Esc closes help or the drawer, else steps back from the choice of mode; the buttons are the
// focus ring's.
bool MainMenu::onKey(const platform::KeyPress& press)
{
    if (press.plain() && press.key == platform::Key::Escape) {
        // One press takes one step: if the overlay closed something, the mask is not looked at and
        // the mode choice stays for the next Esc. Esc counts as handled even when nothing changes.
        if (!options_->closeOverlay() && state_.modeMask->visible()) {
            state_.modeMask->setVisible(false);
            state_.levelsButton->setVisible(false);
            state_.endlessButton->setVisible(false);
            state_.playButton->setVisible(true);
            platform::Stage::get().setFocus(state_.playButton);
        }
        return true;
    }
    return options_->switchKey(press);
}

// The menu's buttons lie under the help pages: hidden while they are open, so that only the
// pages' own buttons take touches and the focus ring.
void MainMenu::helpOpened()
{
    // The mask is left alone here, because helpClosed reads it to know which state to restore.
    for (platform::Button* b : {state_.playButton, state_.levelsButton, state_.endlessButton})
        b->setVisible(false);
    options_->state().optionsMenu->setVisible(false);
}

void MainMenu::helpClosed()
{
    options_->state().optionsMenu->setVisible(true);
    // Help opened from the mode choice finds the mask visible: Play stays hidden, Levels and
    // Endless return, and Levels takes the focus.
    state_.playButton->setVisible(!state_.modeMask->visible());
    state_.levelsButton->setVisible(state_.modeMask->visible());
    state_.endlessButton->setVisible(state_.modeMask->visible());
    platform::Stage::get().setFocus(state_.modeMask->visible() ? state_.levelsButton
                                                               : state_.playButton);
}
