#include "platform/web/image_loader.h"

#include "platform/core/log.h"
#include "platform/web/gl_texture.h"

#include <stb_image.h>

#include <memory>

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

GlTexture::~GlTexture()
{
    if (id)
        glDeleteTextures(1, &id);
}

GLuint GlTexture::get()
{
    if (id || tried)
        return id;
    tried = true;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        warnOnce("picture:" + path, "cannot decode picture: " + path);
        return 0;
    }
    id = uploadRgba(pixels, w, h);
    stbi_image_free(pixels);
    width = w;
    height = h;
    return id;
}

bool StbImageLoader::load(const std::string& path, Texture& out)
{
    int w = 0, h = 0, channels = 0;
    if (!stbi_info(path.c_str(), &w, &h, &channels) || w <= 0 || h <= 0)
        return false;
    auto native = std::make_shared<GlTexture>(path);
    native->width = w;
    native->height = h;
    out.width = w;
    out.height = h;
    out.native = native;
    return true;
}

} // namespace platform::web
