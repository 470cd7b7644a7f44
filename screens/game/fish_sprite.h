#pragma once

#include "platform/core/sprite.h"
#include "platform/core/texture.h"

#include <array>
#include <memory>
#include <string>

// The piece that shows one board cell: a four-frame swimming fish with a pulsing overlay that
// marks special and netted pieces.
class fishSprite : public platform::Sprite {
public:
    explicit fishSprite(int fishIndex);
    static std::unique_ptr<fishSprite> create(int fishIndex);

    void initProc();
    // Shows fish n (the colour of a cell): prefix g_fishResetAry()[n], frames 1 to 4.
    void setTexturewithIndex(int n);
    // 0 hides the overlay; 1 row, 2 column, 3 bomb, 4 net; other values change nothing.
    void resetAnimation(int kind);

    int fishIndex = 0;
    std::string textureName;
    std::array<platform::SpriteFrame, 4> frames;
    platform::Sprite* overlay = nullptr;
};
