// The numbers the bars stand for: the level's target beside the score bar, the seconds left
// beside the time bar, the score against the target on the game-over panel, and a short
// banner with the skulls of a level just won.
//
// None of this feeds back into play: the labels are written from the state the rules left, and
// the banner runs its own actions on its own node, so a recorded game replays the same with or
// without them.
#include "platform/core/actions.h"
#include "platform/core/label.h"
#include "platform/core/sprite.h"
#include "screens/common/z_order.h"
#include "screens/game/game_scene.h"
#include "screens/layout.h"
#include "shell/level_targets.h"
#include "shell/scaling.h"
#include "shell/shared_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

constexpr platform::Color kNumberColor{250, 245, 161, 255};
constexpr platform::Color kTargetColor{255, 255, 255, 255};
using namespace zorder::game;
// In the frames' own picture units: coin_probar_bg is 524 x 36, time_probar_bg 330 x 30, the
// game-over panel 640 x 1136 with its line of words at 612 from the top.
constexpr float kTargetFontSize = 30;
constexpr platform::Vec2 kTargetPlace{514, 18};
constexpr float kTimeFontSize = 34;
constexpr platform::Vec2 kTimePlace{-12, 15};
constexpr float kGameOverFontSize = 40;
constexpr platform::Vec2 kGameOverPlace{320, 470};
// The banner is the level's tile, as the level select shows it, with its number and skulls.
constexpr float kBannerScale = 1.3f;
constexpr float kBannerGrowSeconds = 0.15f;
constexpr float kBannerHoldSeconds = 1.4f;
constexpr float kBannerFontSize = 40;
constexpr platform::Vec2 kBannerNumberPlace{78, 112};

std::unique_ptr<platform::Label> numberLabel(float size, platform::Color color,
                                             platform::Vec2 place, platform::Vec2 anchor)
{
    auto label = platform::Label::create("", "impact.ttf", size);
    label->setAlignment(platform::HAlign::Left, platform::VAlign::Top);
    label->setColor(color);
    label->setPosition(place);
    label->setAnchor(anchor);
    return label;
}

void setTextIfChanged(platform::Label* label, const std::string& text)
{
    if (label->text() != text)
        label->setText(text);
}

} // namespace

std::string clockText(float seconds)
{
    // Rounded up: the clock reads 0:00 only when the time is gone.
    const int whole = std::max(0, static_cast<int>(std::ceil(seconds)));
    const int secs = whole % 60;
    return std::to_string(whole / 60) + (secs < 10 ? ":0" : ":") + std::to_string(secs);
}

void GameScene::buildHudNumbers()
{
    // Children of their frames: they move, scale and hide with them.
    nodes_.targetLabel = nodes_.scoreBarFrame->add(
        numberLabel(kTargetFontSize, kTargetColor, kTargetPlace, {1, 0.5f}), kNumberZ);
    nodes_.timeLabel = nodes_.timeBarFrame->add(
        numberLabel(kTimeFontSize, kNumberColor, kTimePlace, {1, 0.5f}), kNumberZ);
    nodes_.gameOverLabel = nodes_.gameOverMask->add(
        numberLabel(kGameOverFontSize, kNumberColor, kGameOverPlace, {0.5f, 0.5f}), kNumberZ);

    auto banner = platform::Sprite::create("LEVELS.png");
    banner->setPosition(arrangement_.panels.share(0.5, 0.6));
    banner->setScale(0);
    banner->setVisible(false);
    nodes_.levelBanner = add(std::move(banner), kBannerZ);
    const std::array<std::pair<const char*, platform::Vec2>, 3> skulls{{
        {"SKULL_left.png", {30, 48}},
        {"SKULL_center.png", {78, 38}},
        {"SKULL_right.png", {125, 48}},
    }};
    for (std::size_t i = 0; i < skulls.size(); ++i) {
        auto skull = platform::Sprite::create(skulls[i].first);
        skull->setPosition(skulls[i].second);
        nodes_.bannerSkulls[i] = nodes_.levelBanner->add(std::move(skull), i == 1 ? 3 : 2);
    }
    nodes_.bannerLabel = nodes_.levelBanner->add(
        numberLabel(kBannerFontSize, kTargetColor, kBannerNumberPlace, {0.5f, 0.5f}), kNumberZ);
    refreshHud();
}

void GameScene::refreshHud()
{
    const int target = getCurLevelScore(match_.state().curLevel);
    setTextIfChanged(nodes_.targetLabel, std::to_string(target));
    // The rules set the clock back to 0 as the time runs out; the panel then says why.
    const bool over = nodes_.gameOverMask->visible();
    if (!isEndlessMode())
        setTextIfChanged(nodes_.timeLabel,
                         over ? clockText(0)
                              : clockText(getCurLevelTime(match_.state().curLevel) -
                                          match_.state().levelElapsed));
    if (over)
        setTextIfChanged(nodes_.gameOverLabel,
                         std::to_string(match_.state().score) + " / " + std::to_string(target));
    // Endless mode has no level display of the rules' own; its number follows the level here.
    if (match_.state().curLevel != hudLevelShown_) {
        hudLevelShown_ = match_.state().curLevel;
        showLevelNumber(match_.state().curLevel);
    }
}

void GameScene::showLevelBanner(int level, int rating)
{
    nodes_.bannerLabel->setText(std::to_string(level));
    for (std::size_t i = 0; i < nodes_.bannerSkulls.size(); ++i)
        nodes_.bannerSkulls[i]->setVisible(rating > static_cast<int>(i));
    platform::Sprite* banner = nodes_.levelBanner;
    const float sx = kBannerScale * arrangement_.panels.scaleX();
    const float sy = kBannerScale * arrangement_.panels.scaleY();
    banner->stopAllActions();
    banner->setVisible(true);
    banner->setScale(0);
    banner->runAction(platform::sequence(platform::scaleTo(kBannerGrowSeconds, sx, sy),
                                         platform::delay(kBannerHoldSeconds),
                                         platform::scaleTo(kBannerGrowSeconds, 0),
                                         platform::call([banner] { banner->setVisible(false); })));
}
