#include "screens/menus/splash.h"

#include "platform/core/actions.h"
#include "platform/core/stage.h"
#include "platform/core/texture_cache.h"
#include "screens/common/z_order.h"
#include "screens/layout.h"
#include "screens/menus/main_menu.h"
#include "shell/app.h"
#include "shell/asset_names.h"
#include "shell/scaling.h"
#include "shell/shared_state.h"

#include <vector>

namespace {

constexpr float kMarkSecondsPerFrame = 0.2f;

} // namespace

std::unique_ptr<platform::Scene> makeFirstScene()
{
    return Splash::createScene();
}

bool Splash::init()
{
    setCurrentLevelNum(1);

    // Every later screen lays itself out from the size recorded here.
    const platform::Size visible = platform::Stage::get().screenSize();
    const int width = static_cast<int>(visible.width);
    const int height = static_cast<int>(visible.height);
    setScaleValX(width);
    setScaleValY(height);
    setScreenWidth(width);
    setScreenHeight(height);

    state_.elapsedTime = 0;
    setUpdateHook([this](float dt) { update(dt); });

    for (int n = 1; n <= kMarkFrameCount; ++n) {
        state_.markFrames[n - 1] = platform::makeFrame(splashMarkName(n), {0, 0, 255, 247});
    }

    // A wide screen keeps the pictures in shape, in the middle.
    const layout::DesignFrame content = layout::menuFrames().content;
    state_.markSprite = add(platform::Sprite::create(splashMarkName(1)), zorder::splash::kMarkZ);
    state_.markSprite->setPosition(getScreenWidth() / 2.0f, getScreenHeight() / 2.0f);
    content.stretch(state_.markSprite);
    state_.markSprite->stopAllActions();
    state_.markSprite->runAction(platform::repeatForever(platform::animate(
        std::vector<platform::SpriteFrame>(state_.markFrames.begin(), state_.markFrames.end()),
        kMarkSecondsPerFrame, true)));

    platform::Sprite* name = add(platform::Sprite::create("comName.png"), zorder::splash::kMarkZ);
    name->setPosition(content.designRate(317, 336.5f));
    content.stretch(name);
    return true;
}

void Splash::update(float dt)
{
    state_.elapsedTime += dt;
    // A page still downloading the menus' pictures keeps its splash up until they are in.
    if (state_.elapsedTime > kShowSeconds && !platform::assetsArriving()) {
        // This layer ends with its scene, so the hook never runs again.
        platform::Stage::get().replaceScene(MainMenu::createScene());
    }
}
