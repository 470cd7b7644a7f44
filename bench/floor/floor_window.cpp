// A bare window that clears, draws one full-screen picture and presents, 24 times a second,
// with SDL's software renderer as the game uses it without a GPU. Nothing can show a changing
// picture for less; the whole-program benchmark measures the game against it.
//
// usage: floor_window [--size WxH] [--fullscreen]
// --fullscreen asks for desktop fullscreen (the window manager grants it); the picture made at
// --size is drawn over the whole window, whatever size it gets.
// SHOAL_REPORT_FIRST_FRAME=1 prints when the first frame is on screen, SHOAL_REPORT_FRAMES=FILE
// writes a line per frame to FILE, as the game does: wall clock, CPU milliseconds, share redrawn.

#include <SDL.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

double clockSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A gradient, so that the picture is not one colour a blitter could shortcut.
SDL_Texture* makePicture(SDL_Renderer* r, int w, int h)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                              static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < w; ++x)
            row[x] = 0xff000000u | static_cast<Uint32>((x * 255 / w) << 16) |
                     static_cast<Uint32>((y * 255 / h) << 8) | 0x80u;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    int width = 540, height = 960;
    bool fullscreen = false;
    for (int i = 1; i < argc; ++i) {
        const char* size = nullptr;
        if (std::strcmp(argv[i], "--fullscreen") == 0) {
            fullscreen = true;
            continue;
        }
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc)
            size = argv[++i];
        else if (std::strncmp(argv[i], "--size=", 7) == 0)
            size = argv[i] + 7;
        if (!size || std::sscanf(size, "%dx%d", &width, &height) != 2 || width <= 0 ||
            height <= 0) {
            std::fprintf(stderr, "usage: floor_window [--size WxH] [--fullscreen]\n");
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_SHOWN | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture* picture = renderer ? makePicture(renderer, width, height) : nullptr;
    if (!picture) {
        std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
        return 1;
    }
    const bool reportFirst = std::getenv("SHOAL_REPORT_FIRST_FRAME") != nullptr;
    const char* framesPath = std::getenv("SHOAL_REPORT_FRAMES");
    std::FILE* frameLog = framesPath && *framesPath ? std::fopen(framesPath, "w") : nullptr;
    constexpr double kInterval = 1.0 / 24.0;
    double next = clockSeconds(CLOCK_MONOTONIC);
    bool quit = false;
    long frames = 0;
    while (!quit) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            quit = quit || e.type == SDL_QUIT;
        const double now = clockSeconds(CLOCK_MONOTONIC);
        if (now >= next - 0.0005) {
            const double cpu0 = clockSeconds(CLOCK_THREAD_CPUTIME_ID);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, picture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
            if (frameLog)
                std::fprintf(frameLog, "%.6f %.4f 1\n", clockSeconds(CLOCK_MONOTONIC),
                             (clockSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0) * 1000.0);
            if (++frames == 1 && reportFirst)
                std::fprintf(stderr, "floor: first frame at %.6f\n", clockSeconds(CLOCK_MONOTONIC));
            next += kInterval;
            if (next < now)
                next = now + kInterval;
        }
        const double wait = next - clockSeconds(CLOCK_MONOTONIC);
        if (wait > 0.001 && SDL_WaitEventTimeout(&e, static_cast<int>(wait * 1000.0)))
            quit = quit || e.type == SDL_QUIT;
    }
    if (frameLog)
        std::fclose(frameLog);
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
