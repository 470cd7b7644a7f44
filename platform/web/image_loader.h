#pragma once

#include "platform/core/texture_cache.h"

namespace platform::web {

// Reads a PNG or JPEG file's size from the page's file system when the picture is asked for;
// the pixels are decoded with stb_image and uploaded when it is first drawn, then dropped.
class StbImageLoader : public ImageLoader {
public:
    bool load(const std::string& path, Texture& out) override;
};

} // namespace platform::web
