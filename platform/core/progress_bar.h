#pragma once

#include "platform/core/node.h"
#include "platform/core/texture.h"

#include <memory>
#include <string>

namespace platform {

// A horizontal bar: shows its picture from the left edge up to p % of its width, at full
// height. The content size is the whole picture's.
class ProgressBar : public Node {
public:
    ProgressBar();
    static std::unique_ptr<ProgressBar> create(const std::string& picture);
    // Kept within 0 to 100.
    void setPercentage(float p);
    float percentage() const { return percent_; }
    const SpriteFrame& frame() const { return frame_; }

    void draw(DrawList& list, const Transform& world, float opacity) const override;

private:
    SpriteFrame frame_;
    float percent_ = 0;
};

} // namespace platform
