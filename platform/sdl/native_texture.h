#pragma once

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform::sdl {

// What a Texture's `native` holds on this backend. The file is decoded the first time the
// picture is drawn: a screen builds many pictures it shows only later or never (help pages,
// pop-ups), and start-up waits only for what the first frame shows.
struct NativeTexture {
    NativeTexture(std::string file, SDL_Renderer* r, std::weak_ptr<void> canvasLifetime)
        : path(std::move(file)), renderer(r), lifetime(std::move(canvasLifetime))
    {
    }
    ~NativeTexture();
    NativeTexture(const NativeTexture&) = delete;
    NativeTexture& operator=(const NativeTexture&) = delete;

    // The texture, decoding the file now if this is its first use; null if it cannot be read.
    SDL_Texture* get();
    // Decodes now. False when the file cannot be read.
    bool decode();
    // Frees the decoded pixels; the next get() decodes the file again.
    void release();

    std::string path;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    // Every pixel fully opaque: drawn without blending, which is much cheaper. Known once the
    // file has been decoded, even after the pixels were freed again.
    bool opaque = false;
    bool opacityKnown = false;
    bool tried = false;
    // The renderer's frame in which it was last on screen, and the node that showed it.
    long lastShown = 0;
    const void* shownBy = nullptr;
    // The renderer's frame in which it was last drawn from its own pixels rather than from a
    // stretched copy.
    long lastDrawnDirectly = 0;
    // Its pixels were freed because a stretched copy stood in for them.
    bool pixelsFreed = false;
    // Decoded again after that: it is wanted at another size after all, and keeps its pixels
    // from now on.
    bool keepPixels = false;
    // The texture for one more use after its pixels were freed: decodes again and keeps them.
    SDL_Texture* getAgain()
    {
        if (pixelsFreed && !texture)
            keepPixels = true;
        return get();
    }
    std::weak_ptr<void> lifetime;
    // Counts decodes across all textures, for tests and measurements.
    static std::size_t decodes;
};

} // namespace platform::sdl
