#pragma once

#include <string>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform::sdl {

// The bars beside the game's screen in a window of another shape show the screen's own
// background picture, covering the window and dimmed, so they read as more of the sea rather
// than as a hole. The picture is read once per picture and window size into a small texture
// (a quarter of the window each way, averaged) that the renderer stretches into the bars: it
// holds little memory and costs nothing on frames that leave the bars alone.
class SeaBars {
public:
    SeaBars() = default;
    ~SeaBars();
    SeaBars(const SeaBars&) = delete;
    SeaBars& operator=(const SeaBars&) = delete;

    // Draws the bars of a `width` x `height` window around the box (x, y, w, h) from the
    // picture at `path`; false (nothing drawn) when there is no picture or it cannot be read,
    // so the caller falls back on a plain colour.
    bool draw(SDL_Renderer* r, const std::string& path, int width, int height, int x, int y, int w,
              int h);
    // Lets go of the texture (the renderer is about to go).
    void reset();

private:
    bool make(SDL_Renderer* r, const std::string& path, int width, int height);

    SDL_Texture* texture_ = nullptr;
    std::string path_;
    int width_ = 0, height_ = 0;
    bool failed_ = false;
};

} // namespace platform::sdl
