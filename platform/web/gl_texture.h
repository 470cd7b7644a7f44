#pragma once

#include <GLES3/gl3.h>

#include <string>

namespace platform::web {

// Where a picture lies in the texture that holds it, in texture coordinates.
struct TextureRegion {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// A picture on the GPU, kept in Texture::native. The file is decoded the first time the
// picture is drawn: a screen builds pictures it shows only later or never (help pages,
// pop-ups), and the first frame waits only for what it shows. Small pictures share big atlas
// textures, so a screen of many fish is drawn with few texture changes; a large one has a
// texture of its own. Deleting it frees its place.
struct GlTexture {
    explicit GlTexture(std::string file) : path(std::move(file)) {}
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    ~GlTexture();

    // The texture, decoding the file now if this is its first use; 0 if it cannot be read.
    GLuint get();

    std::string path;
    GLuint id = 0;
    TextureRegion region;
    int width = 0;
    int height = 0;
    int atlasPage = -1; // the atlas page it lies on, or -1 for a texture of its own
    bool tried = false;
};

// Uploads RGBA pixels (rows from the top) as a texture sampled smoothly and clamped at its
// edges; `nearest` samples without smoothing (the placeholder's checker).
GLuint uploadRgba(const unsigned char* pixels, int width, int height, bool nearest = false);

// The atlas pages in use (for measurements).
int atlasPages();
// Off: every picture gets a texture of its own (for comparing the two in tests).
void setAtlasEnabled(bool on);

} // namespace platform::web
