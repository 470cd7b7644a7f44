#pragma once

#include "platform/core/geometry.h"
#include "platform/core/menu.h"
#include "platform/core/node.h"
#include "platform/core/sprite.h"
#include "screens/common/screen.h"
#include "screens/layout.h"

#include <array>

// The options drawer (the crab handle, sound and music switches, help button) and the five-page
// help, shared by the two screens that carry them. Each screen derives from this layer and so
// keeps its own copy of the members; the handlers behave the same on both.
// The drawer's and the help's nodes (non-owning: the node tree owns them), where the drawer's
// parts rest, and what is open.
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

class OptionsHost : public Screen {
public:
    // --- building, called by the host's set-up at the places of its own order ------------------
    // `helpMaskZ`: 20 on the game screen, 21 on the main menu.
    void buildHelpMask(int helpMaskZ);
    void buildHelpPages(); // z-order 21
    // Adds the close, previous and next buttons (hidden) to `menu`.
    void buildHelpButtons(platform::Menu* menu);
    // `stretched`: the crab's scale is (sx, sy); otherwise sy both ways.
    void buildCrab(int z, bool stretched);
    // Runs the crab's animation of `frameCount` frames (crab_01.png ... ), repeated forever.
    void startCrabAnimation(int frameCount);
    void buildDrawer(); // z-order 23, closed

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

    // The drawer opened or closed (after optionsOpen flipped); the game screen hides or shows
    // its rate and leaderboard buttons here.
    virtual void drawerOpened() {}
    virtual void drawerClosed() {}
    // The help pages opened or closed; a screen whose buttons lie over the pages hides them
    // here, so that the pages can be read and only their own buttons take touches.
    virtual void helpOpened() {}
    virtual void helpClosed() {}
    bool helpOpen() const
    {
        return overlay_.helpCloseButton != nullptr && overlay_.helpCloseButton->visible();
    }

    // The overlay's nodes and state, read by the tests and the headless runs.
    const OverlayState& overlay() const { return overlay_; }

protected:
    OverlayState overlay_;
    // Where the crab and its drawer lie, and where the help lies: the whole screen stretched
    // unless the host's arrangement says otherwise before it builds them.
    layout::DesignFrame drawerFrame_;
    layout::DesignFrame helpFrame_;
};
