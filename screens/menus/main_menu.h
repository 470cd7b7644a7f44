#pragma once

#include "platform/core/menu.h"
#include "platform/core/node.h"
#include "platform/core/sprite.h"
#include "screens/common/options_overlay.h"
#include "screens/common/probe.h"
#include "screens/common/screen.h"
#include "screens/scene_factory.h"

#include <memory>
#include <vector>

// The hub: title and Play, which reveals endless mode and level select, with the options drawer
// and the help. Rebuilt on every visit, so its set-up also loads the progress, seeds the shared
// generator, starts the menu music and asks the host for an advertisement.
// The menu's own nodes (non-owning: the node tree owns them); the drawer's and the help's are
// its options overlay's.
struct MainMenuState {
    platform::Button* playButton = nullptr;
    platform::Button* endlessButton = nullptr;
    platform::Button* levelsButton = nullptr;
    platform::Sprite* modeMask = nullptr;
    platform::Sprite* titleSprite = nullptr;
};

class MainMenu : public Screen, public SceneFactory<MainMenu> {
public:
    static constexpr float kAdvertSeconds = 50.0f;

    bool init();

    // Asks the host for an advertisement now and again every 50 s while the menu stays.
    void loadFullAds();
    void actPlay(platform::Button*);
    void actEndless(platform::Button*);
    void actLevels(platform::Button*);

    void onTouchesBegan(const std::vector<platform::Touch>& touches) override;
    bool onKey(const platform::KeyPress& press) override;
    OptionsOverlay* options() override { return options_.get(); }
    const OptionsOverlay* options() const override { return options_.get(); }

private:
    template <class> friend class ScreenProbe;
    void helpOpened();
    void helpClosed();

    MainMenuState state_;
    std::unique_ptr<OptionsOverlay> options_; // built by the set-up
};
