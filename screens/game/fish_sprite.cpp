#include "screens/game/fish_sprite.h"

#include "platform/core/actions.h"
#include "shell/asset_names.h"
#include "shell/fish_catalogue.h"

#include <vector>

namespace {

constexpr int kFramesPerFish = 4;
constexpr float kFishSecondsPerFrame = 0.4f;
constexpr float kOverlayPulseSeconds = 0.5f;
// Every fish picture holds its frame in the top-left 104 x 77 pixels.
constexpr platform::Rect kFishFrameRect{0, 0, 104, 77};
// The middle of that frame, where the overlay sits.
constexpr platform::Vec2 kOverlayPlace{52, 38.5f};

const char* const kOverlayPictures[] = {
    nullptr,             // 0: hidden
    "Horizon_power.png", // 1: row clearer
    "Vert_power.png",    // 2: column clearer
    "skullBomb.png",     // 3: bomb
    "net.png",           // 4: netted
};

} // namespace

fishSprite::fishSprite(int index) : fishIndex(index)
{
    initProc();
}

std::unique_ptr<fishSprite> fishSprite::create(int index)
{
    return std::make_unique<fishSprite>(index);
}

void fishSprite::initProc()
{
    // A placeholder until the fish itself is set below.
    setPicture("Horizon_power.png");

    auto mark = platform::Sprite::create("Horizon_power.png");
    mark->setPosition(kOverlayPlace);
    mark->stopAllActions();
    // The pulse runs even while the overlay is hidden, so a mark shown later pulses at once.
    mark->runAction(
        platform::repeatForever(platform::sequence(platform::scaleTo(kOverlayPulseSeconds, 0.0f),
                                                   platform::scaleTo(kOverlayPulseSeconds, 1.0f))));
    overlay = add(std::move(mark), 1);
    overlay->setVisible(false);

    setTexturewithIndex(fishIndex);
}

void fishSprite::setTexturewithIndex(int n)
{
    // Stopped first: a stopped swim puts back the picture it started from, which would show
    // the earlier fish in place of the new one until the next swim begins. This also ends a move
    // or scale running on the piece.
    stopAllActions();
    frames = {};
    const std::string& prefix = g_fishResetAry()[n];
    for (int f = 1; f <= kFramesPerFish; ++f) {
        const std::string file = fishFrameName(prefix, f);
        frames[f - 1] = platform::makeFrame(file, kFishFrameRect);
        if (f == 1) {
            setPicture(file);
            textureName = file;
        }
    }

    std::vector<platform::SpriteFrame> swim(frames.begin(), frames.end());
    auto animation = platform::animate(std::move(swim), kFishSecondsPerFrame, true);
    runAction(platform::repeatForever(std::move(animation)));
}

void fishSprite::resetAnimation(int kind)
{
    if (kind == 0) {
        overlay->setVisible(false);
        return;
    }
    if (kind < 1 || kind > 4)
        return;
    overlay->setPicture(kOverlayPictures[kind]);
    overlay->setVisible(true);
}
