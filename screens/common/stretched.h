#pragma once

#include "platform/core/geometry.h"
#include "platform/core/menu.h"
#include "platform/core/node.h"
#include "platform/core/sprite.h"
#include "screens/layout.h"

#include <string>

// A picture drawn for the design space, added at `place` and stretched as `frame` stretches
// the design space; hidden unless `shown`.
platform::Sprite* addStretchedSprite(const layout::DesignFrame& frame, platform::Node* parent,
                                     const std::string& picture, platform::Vec2 place, int z,
                                     bool shown);

// The same for a button of `menu`.
platform::Button* addStretchedButton(const layout::DesignFrame& frame, platform::Menu* menu,
                                     const std::string& normal, const std::string& pressed,
                                     platform::ButtonHandler handler, platform::Vec2 place,
                                     bool shown, int z = 0);
