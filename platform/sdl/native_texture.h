#pragma once

#include <memory>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform::sdl {

// What a Texture's `native` holds on this backend.
struct NativeTexture {
    NativeTexture(SDL_Texture* t, bool opaquePixels, std::weak_ptr<void> canvasLifetime)
        : texture(t), opaque(opaquePixels), lifetime(std::move(canvasLifetime))
    {
    }
    ~NativeTexture();
    NativeTexture(const NativeTexture&) = delete;
    NativeTexture& operator=(const NativeTexture&) = delete;

    SDL_Texture* texture = nullptr;
    // Every pixel fully opaque: drawn without blending, which is much cheaper.
    bool opaque = false;
    std::weak_ptr<void> lifetime;
};

} // namespace platform::sdl
