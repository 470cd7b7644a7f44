#pragma once

#include "platform/core/geometry.h"
#include "platform/core/menu.h"
#include "platform/core/node.h"
#include "platform/core/sprite.h"
#include "screens/layout.h"

#include <array>
#include <functional>

// The options drawer (the crab handle, sound and music switches, help button) and the five-page
// help, which the game screen and the main menu each own one of; the handlers behave the same
// on both. The drawer's and the help's nodes (non-owning: the node tree owns them), where the
// drawer's parts rest, and what is open:
struct OverlayState {
    platform::Sprite* crabSprite = nullptr;
    platform::Vec2 crabHomePos;
    platform::Menu* optionsMenu = nullptr;
    platform::Vec2 optionsMenuPos;
    platform::Button* optionsBackPlate = nullptr;
    platform::Button* soundOnButton = nullptr;
    platform::Button* soundOffButton = nullptr;
    platform::Button* musicOnButton = nullptr;
    platform::Button* musicOffButton = nullptr;
    platform::Button* helpButton = nullptr;
    platform::Vec2 soundButtonPos;
    platform::Vec2 musicButtonPos;
    platform::Vec2 helpButtonPos;
    platform::Vec2 backPlatePos;
    bool optionsOpen = false;
    platform::Sprite* helpMask = nullptr;
    std::array<platform::Sprite*, 5> howToPlayPages{};
    platform::Button* helpCloseButton = nullptr;
    platform::Button* helpPrevButton = nullptr;
    platform::Button* helpNextButton = nullptr;
    int howToPlayPage = 0;
};

class OptionsOverlay {
public:
    // What the screen that carries the overlay does besides: the game screen hides its rate and
    // leaderboard buttons while the drawer is open, and a screen whose buttons lie over the
    // help pages hides them while the pages are open, so that the pages can be read and only
    // their own buttons take touches.
    struct Hooks {
        std::function<void()> drawerOpened, drawerClosed;
        std::function<void()> helpOpened, helpClosed;
    };

    // Builds its nodes on `screen` and lives as long as it; the crab and its drawer lie in
    // `drawerFrame`, the help in `helpFrame`.
    OptionsOverlay(platform::Node& screen, const layout::DesignFrame& drawerFrame,
                   const layout::DesignFrame& helpFrame, Hooks hooks);

    // --- building, called by the screen's set-up at the places of its own order ----------------
    // `helpMaskZ`: 20 on the game screen, 21 on the main menu.
    void buildHelpMask(int helpMaskZ);
    void buildHelpPages();
    // Adds the close, previous and next buttons (hidden) to `menu`.
    void buildHelpButtons(platform::Menu* menu);
    // `stretched`: the crab's scale is (sx, sy); otherwise sy both ways.
    void buildCrab(int z, bool stretched);
    // Runs the crab's animation of `frameCount` frames (crab_01.png ... ), repeated forever.
    void startCrabAnimation(int frameCount);
    void buildDrawer(); // closed

    // --- handlers -------------------------------------------------------------------------------
    void actOption();
    void actThree(platform::Button*);
    void actSoundOn(platform::Button*);
    void actSoundOff(platform::Button*);
    void actMusicOn(platform::Button*);
    void actMusicOff(platform::Button*);
    void actHelp(platform::Button*);
    void actPrev(platform::Button*);
    void actNext(platform::Button*);
    void actClose(platform::Button*);
    void showHowPlayPage(int n);

    // --- keys -----------------------------------------------------------------------------------
    // Closes the help pages, else the drawer; false when neither was open.
    bool closeOverlay();
    // F1 opens help, O opens or closes the drawer, M switches the music, S the sound. False for
    // any other key.
    bool switchKey(const platform::KeyPress& press);

    bool helpOpen() const
    {
        return state_.helpCloseButton != nullptr && state_.helpCloseButton->visible();
    }
    bool drawerOpen() const { return state_.optionsOpen; }

    // The overlay's nodes and state, read by the screen, the tests and the dump.
    const OverlayState& state() const { return state_; }

private:
    platform::Node& screen_;
    OverlayState state_;
    layout::DesignFrame drawerFrame_;
    layout::DesignFrame helpFrame_;
    Hooks hooks_;
};
