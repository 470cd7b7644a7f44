#include "platform/core/progress_bar.h"

#include "platform/core/draw_list.h"

#include <algorithm>

namespace platform {

ProgressBar::ProgressBar()
{
    setAnchor({0.5f, 0.5f});
}

std::unique_ptr<ProgressBar> ProgressBar::create(const std::string& picture)
{
    auto bar = std::make_unique<ProgressBar>();
    bar->frame_ = makeFrame(picture);
    bar->setContentSize({bar->frame_.rect.width, bar->frame_.rect.height});
    return bar;
}

void ProgressBar::setPercentage(float p)
{
    // NaN fails both comparisons of clamp's contract; treat it as empty.
    percent_ = p == p ? std::clamp(p, 0.0f, 100.0f) : 0.0f;
}

void ProgressBar::draw(DrawList& list, const Transform& world, float opacity) const
{
    if (!frame_.texture) {
        return;
    }
    Rect shown = frame_.rect;
    shown.width = frame_.rect.width * percent_ / 100.0f;
    DrawItem& item = list.add();
    item.kind = DrawItem::Kind::Bar;
    item.node = this;
    item.texture = frame_.texture.get();
    item.source = shown;
    // The cropped picture starts at the bar's left edge, which is the local origin.
    item.world = world;
    item.worldRect = world.applyToRect({0, 0, shown.width, shown.height});
    item.flipX = flipX();
    item.opacity = opacity;
    item.z = zOrder();
}

} // namespace platform
