#pragma once

#include "platform/core/geometry.h"
#include "platform/core/label.h"
#include "platform/core/node.h"
#include "platform/core/sprite.h"

#include <string>

// A short line over a screen for a while: what the player asked for and this machine could not
// do (a rating with nowhere to rate, a save refused). Shown in the language of the pictures,
// on a plate as wide as the line so that it reads over whatever lies behind; made on the first
// showing.
class Notice {
public:
    static constexpr float kSeconds = 2.5f;

    // `place` and `fontSize` in screen points.
    Notice(platform::Node& screen, platform::Vec2 place, float fontSize);
    // Shows `english`, translated, for kSeconds from now; a notice still shown gives way.
    void show(const std::string& english);
    platform::Label* label() const { return label_; }

private:
    platform::Node& screen_;
    platform::Vec2 place_;
    float fontSize_;
    platform::Label* label_ = nullptr;  // owned by the node tree
    platform::Sprite* plate_ = nullptr; // under the label, its child
};
