#include "platform/web/image_loader.h"

#include "platform/core/log.h"
#include "platform/core/picture_decode.h"
#include "platform/core/picture_file.h"
#include "platform/web/gl_texture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace platform::web {

GLuint uploadRgba(const unsigned char* pixels, int width, int height, bool nearest)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

namespace {

// Pictures up to this size go into the atlas; each takes a one-pixel border of its own edge
// pixels around it, so smooth sampling at its edges reads what a texture of its own would.
constexpr int kAtlasSize = 2048;
constexpr int kAtlasLargest = 256;

struct AtlasPage {
    GLuint id = 0;
    int x = 0, y = 0, shelf = 0; // the free spot on the current shelf, and its height
    int live = 0;                // pictures on it now
};
std::vector<AtlasPage> g_pages;
bool g_atlasEnabled = true;

// Rows of shelves, filled left to right; a page whose pictures are all gone starts afresh.
bool place(int w, int h, int& page, int& x, int& y)
{
    for (std::size_t i = 0; i < g_pages.size(); ++i) {
        AtlasPage& p = g_pages[i];
        if (p.live == 0)
            p.x = p.y = p.shelf = 0;
        if (p.x + w > kAtlasSize) {
            p.y += p.shelf;
            p.x = 0;
            p.shelf = 0;
        }
        if (p.y + h > kAtlasSize)
            continue;
        x = p.x;
        y = p.y;
        p.x += w;
        p.shelf = std::max(p.shelf, h);
        ++p.live;
        page = static_cast<int>(i);
        return true;
    }
    AtlasPage fresh;
    glGenTextures(1, &fresh.id);
    glBindTexture(GL_TEXTURE_2D, fresh.id);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kAtlasSize, kAtlasSize);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g_pages.push_back(fresh);
    return place(w, h, page, x, y);
}

// The picture with its border: the edge pixels repeated once all round.
std::vector<unsigned char> bordered(const unsigned char* pixels, int w, int h)
{
    const int bw = w + 2, bh = h + 2;
    std::vector<unsigned char> out(static_cast<std::size_t>(bw) * bh * 4);
    for (int y = 0; y < bh; ++y) {
        const int sy = std::clamp(y - 1, 0, h - 1);
        for (int x = 0; x < bw; ++x) {
            const int sx = std::clamp(x - 1, 0, w - 1);
            std::memcpy(&out[(static_cast<std::size_t>(y) * bw + x) * 4],
                        &pixels[(static_cast<std::size_t>(sy) * w + sx) * 4], 4);
        }
    }
    return out;
}

} // namespace

int atlasPages()
{
    return static_cast<int>(g_pages.size());
}

void setAtlasEnabled(bool on)
{
    g_atlasEnabled = on;
}

GlTexture::~GlTexture()
{
    if (atlasPage >= 0) {
        if (static_cast<std::size_t>(atlasPage) < g_pages.size())
            --g_pages[static_cast<std::size_t>(atlasPage)].live;
    } else if (id) {
        glDeleteTextures(1, &id);
    }
}

GLuint GlTexture::get()
{
    if (id || tried)
        return id;
    tried = true;
    DecodedPicture picture;
    std::string why;
    if (!decodePictureFile(path, 4, picture, why)) {
        warnOnce("picture:" + path, "cannot decode picture: " + path + " (" + why + ")");
        return 0;
    }
    const int w = picture.width(), h = picture.height();
    const unsigned char* pixels = picture.pixels();
    width = w;
    height = h;
    int page = -1, x = 0, y = 0;
    if (g_atlasEnabled && w <= kAtlasLargest && h <= kAtlasLargest &&
        place(w + 2, h + 2, page, x, y)) {
        const std::vector<unsigned char> padded = bordered(pixels, w, h);
        AtlasPage& p = g_pages[static_cast<std::size_t>(page)];
        glBindTexture(GL_TEXTURE_2D, p.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w + 2, h + 2, GL_RGBA, GL_UNSIGNED_BYTE,
                        padded.data());
        id = p.id;
        atlasPage = page;
        const float k = 1.0f / kAtlasSize;
        region = {static_cast<float>(x + 1) * k, static_cast<float>(y + 1) * k,
                  static_cast<float>(x + 1 + w) * k, static_cast<float>(y + 1 + h) * k};
    } else {
        id = uploadRgba(pixels, w, h);
        region = {};
    }
    return id;
}

bool StbImageLoader::load(const std::string& path, Texture& out)
{
    // The size from the file's header is enough until the picture is drawn; a file that is no
    // PNG or JPEG, or one too large, is never decoded.
    int w = 0, h = 0;
    std::string why;
    if (!readPictureHeader(path, w, h, why)) {
        setFailure(why);
        return false;
    }
    auto native = std::make_shared<GlTexture>(path);
    native->width = w;
    native->height = h;
    out.width = w;
    out.height = h;
    out.native = native;
    return true;
}

} // namespace platform::web
