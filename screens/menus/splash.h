#pragma once

#include "platform/core/node.h"
#include "platform/core/sprite.h"
#include "platform/core/texture.h"
#include "screens/common/probe.h"
#include "screens/common/screen.h"
#include "screens/scene_factory.h"

#include <array>
#include <memory>

// The first screen of every start: an animated mark over the company name for a little more
// than seven seconds, then the main menu. Its set-up records the screen size for every later
// screen and puts the shared state into its starting condition.
inline constexpr int kSplashMarkFrames = 12;

struct SplashState {
    float elapsedTime = 0;
    platform::Sprite* markSprite = nullptr; // owned by the node tree
    std::array<platform::SpriteFrame, kSplashMarkFrames> markFrames{};
};

class Splash : public Screen, public SceneFactory<Splash> {
public:
    static constexpr int kMarkFrameCount = kSplashMarkFrames;
    static constexpr float kShowSeconds = 7.0f;

    bool init();
    void update(float dt);

private:
    template <class> friend class ScreenProbe;
    SplashState state_;
};
