#pragma once

#include <GLES3/gl3.h>

#include <string>

namespace platform::web {

// A picture on the GPU, kept in Texture::native. The file is decoded the first time the
// picture is drawn: a screen builds pictures it shows only later or never (help pages,
// pop-ups), and the first frame waits only for what it shows. Deleting it frees the GPU copy.
struct GlTexture {
    explicit GlTexture(std::string file) : path(std::move(file)) {}
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    ~GlTexture();

    // The texture, decoding the file now if this is its first use; 0 if it cannot be read.
    GLuint get();

    std::string path;
    GLuint id = 0;
    int width = 0;
    int height = 0;
    bool tried = false;
};

// Uploads RGBA pixels (rows from the top) as a texture sampled smoothly and clamped at its
// edges; `nearest` samples without smoothing (the placeholder's checker).
GLuint uploadRgba(const unsigned char* pixels, int width, int height, bool nearest = false);

} // namespace platform::web
