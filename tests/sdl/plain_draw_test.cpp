// The software path keeps stretched copies, rows kept once and a blended backdrop to be fast.
// None of that may show: in a window of any size, frame after frame, its pixels must be the
// ones a plain draw of the same list gives, each picture stretched from its file by SDL
// straight onto the screen.
#include "scene_fixture.h"

#include "platform/core/canvas_fit.h"
#include "platform/core/progress_bar.h"
#include "platform/core/sprite.h"
#include "platform/sdl/backdrop.h"
#include "platform/sdl/sea_bars.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace probe {
namespace {

// The bars beside a game of another shape than its window.
constexpr SDL_Color kBars{8, 41, 87, 255};

// Pixels that differ from row to row and column to column, so that a row or column shown from
// the wrong place of a picture changes what shows.
std::uint32_t noise(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^
                      static_cast<std::uint32_t>(y) * 19349663u ^ seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// `alpha` 255 for an opaque picture, else each pixel's alpha varies below it.
void writeNoise(const std::string& name, int w, int h, std::uint32_t seed, int alpha)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                     std::ptrdiff_t{y} * s->pitch);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t n = noise(x, y, seed);
            const std::uint32_t a =
                alpha == 255 ? 255u : static_cast<std::uint32_t>(alpha) * (n >> 24) / 255u;
            row[x] = a << 24 | (n & 0x00ffffffu);
        }
    }
    ASSERT_EQ(savePicture(s, assetsDir() + name), 0) << SDL_GetError();
    SDL_FreeSurface(s);
}

// Draws a list the plain way onto a surface of its own: every picture decoded from its file
// and stretched onto the screen by SDL, no copy of anything kept from frame to frame.
class PlainDraw {
public:
    PlainDraw(int width, int height)
    {
        window_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    }
    ~PlainDraw()
    {
        drop();
        if (window_)
            SDL_FreeSurface(window_);
    }
    PlainDraw(const PlainDraw&) = delete;
    PlainDraw& operator=(const PlainDraw&) = delete;

    SDL_Surface* pixels() const { return window_; }

    // The game's screen is drawn on a surface of its own, whose edges cut what lies beyond
    // them, and then put in the middle of the window between the bars.
    void draw(const DrawList& list, Size space)
    {
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        const CanvasFit fit = CanvasFit::make(space, window_->w, window_->h);
        if (!screen_ || screen_->w != fit.width || screen_->h != fit.height) {
            drop();
            screen_ = SDL_CreateRGBSurfaceWithFormat(0, fit.width, fit.height, 32,
                                                     SDL_PIXELFORMAT_ARGB8888);
            ASSERT_NE(screen_, nullptr) << SDL_GetError();
            renderer_ = SDL_CreateSoftwareRenderer(screen_);
            ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        }
        const float kx = static_cast<float>(fit.width) / space.width;
        const float ky = static_cast<float>(fit.height) / space.height;
        auto toPixels = [&](Vec2 p) { return SDL_FPoint{p.x * kx, (space.height - p.y) * ky}; };
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const DrawItem& item : list.items()) {
            ASSERT_TRUE(item.kind == DrawItem::Kind::Sprite || item.kind == DrawItem::Kind::Bar)
                << "the plain draw knows pictures only: " << item.label();
            ASSERT_TRUE(item.texture && !item.texture->placeholder) << item.label();
            ASSERT_LT(std::fabs(item.world.b) + std::fabs(item.world.c), 1e-6f)
                << "the plain draw knows upright pictures only: " << item.label();
            if (item.opacity <= 0)
                continue;
            SDL_Texture* t = texture(item.texture->name);
            ASSERT_NE(t, nullptr) << item.texture->name << ": " << SDL_GetError();
            SDL_SetTextureColorMod(t, item.color.r, item.color.g, item.color.b);
            SDL_SetTextureAlphaMod(t, static_cast<Uint8>(std::lround(item.opacity * item.color.a)));
            // A picture stands on whole pixels: the nearest to where its corners fall.
            const SDL_FPoint p0 = toPixels(item.world.apply({0, 0}));
            const SDL_FPoint p1 =
                toPixels(item.world.apply({item.source.width, item.source.height}));
            const SDL_Rect dst{static_cast<int>(std::lround(std::min(p0.x, p1.x))),
                               static_cast<int>(std::lround(std::min(p0.y, p1.y))),
                               static_cast<int>(std::lround(std::fabs(p1.x - p0.x))),
                               static_cast<int>(std::lround(std::fabs(p1.y - p0.y)))};
            const SDL_Rect src{static_cast<int>(std::lround(item.source.x)),
                               static_cast<int>(std::lround(item.source.y)),
                               static_cast<int>(std::lround(item.source.width)),
                               static_cast<int>(std::lround(item.source.height))};
            int flip = SDL_FLIP_NONE;
            if ((item.world.a < 0) != item.flipX)
                flip |= SDL_FLIP_HORIZONTAL;
            if (item.world.d < 0)
                flip |= SDL_FLIP_VERTICAL;
            SDL_RenderCopyEx(renderer_, t, &src, &dst, 0, nullptr,
                             static_cast<SDL_RendererFlip>(flip));
        }
        SDL_RenderFlush(renderer_);
        // The bars show the screen's bottom picture as the sea around it, else the plain colour.
        SDL_FillRect(window_, nullptr, SDL_MapRGB(window_->format, kBars.r, kBars.g, kBars.b));
        if (!list.items().empty() && fit.width * fit.height != window_->w * window_->h) {
            SDL_Renderer* bars = SDL_CreateSoftwareRenderer(window_);
            ASSERT_NE(bars, nullptr) << SDL_GetError();
            {
                sdl::SeaBars sea;
                sea.draw(bars, assetsDir() + list.items().front().texture->name, window_->w,
                         window_->h, fit.x, fit.y, fit.width, fit.height);
                SDL_RenderFlush(bars);
                sea.reset();
            }
            SDL_DestroyRenderer(bars);
            // The renderer leaves its last clip on the surface.
            SDL_SetClipRect(window_, nullptr);
        }
        SDL_Rect at{fit.x, fit.y, fit.width, fit.height};
        SDL_SetSurfaceBlendMode(screen_, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(screen_, nullptr, window_, &at);
    }

private:
    void drop()
    {
        textures_.clear();
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        if (screen_)
            SDL_FreeSurface(screen_);
        renderer_ = nullptr;
        screen_ = nullptr;
    }
    SDL_Texture* texture(const std::string& name)
    {
        auto it = textures_.find(name);
        if (it != textures_.end())
            return it->second.get();
        SDL_Surface* s = loadPicture(assetsDir() + name);
        if (!s)
            return nullptr;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (t)
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures_.emplace(
            name, std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)>(t, SDL_DestroyTexture));
        return t;
    }

    SDL_Surface* window_ = nullptr;
    SDL_Surface* screen_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::map<std::string, std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)>> textures_;
};

// Where two frames differ by more than `slack` in a channel: how many pixels, and the first of
// them.
std::string difference(SDL_Surface* shown, SDL_Surface* plain, int slack)
{
    int differing = 0, firstX = -1, firstY = -1, most = 0;
    std::uint32_t was = 0, want = 0;
    for (int y = 0; y < plain->h; ++y) {
        const auto* a = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(shown->pixels) + std::ptrdiff_t{y} * shown->pitch);
        const auto* b = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(plain->pixels) + std::ptrdiff_t{y} * plain->pitch);
        for (int x = 0; x < plain->w; ++x) {
            int apart = 0;
            for (int shift : {0, 8, 16})
                apart = std::max(apart, std::abs(static_cast<int>((a[x] >> shift) & 0xffu) -
                                                 static_cast<int>((b[x] >> shift) & 0xffu)));
            if (apart <= slack)
                continue;
            most = std::max(most, apart);
            if (differing++ == 0) {
                firstX = x;
                firstY = y;
                was = a[x];
                want = b[x];
            }
        }
    }
    if (differing == 0)
        return {};
    char text[200];
    std::snprintf(text, sizeof text,
                  "%d pixels differ, by up to %d, the first at (%d, %d): %08x, plainly %08x",
                  differing, most, firstX, firstY, was, want);
    return text;
}

class PlainDrawProbe : public StageProbe {};

// SDL blends a picture drawn at its own size with a shortcut that rounds differently from the
// blend it uses while stretching, by a step or two: where translucent layers lie on each other,
// pixels drawn from copies end up to 4 apart from the plain draw's. A row or column taken from
// the wrong place of a picture, or a picture a pixel off, is far more than that.
constexpr int kSlack = 4;

// A screen such as the game's: a background stretched taller than its picture, a translucent
// floor and a grid over it (still, so they are blended into a backdrop), fish that move over
// them at other scales (stretched copies), mirrored, tinted and fading, and a bar. Partway
// the floor fades a little, which undoes the backdrop until the layers are still again.
TEST_F(PlainDrawProbe, WindowShowsWhatAPlainDrawShowsAtEverySize)
{
    writeNoise("sea.png", 40, 60, 1, 255);
    writeNoise("floor.png", 64, 30, 2, 200);
    writeNoise("grid.png", 48, 40, 3, 120);
    writeNoise("fish.png", 9, 7, 4, 255);
    writeNoise("glass.png", 6, 6, 5, 180);
    writeNoise("bar.png", 30, 4, 6, 255);

    struct Case {
        const char* what;
        int width, height;
    };
    const Case cases[] = {
        {"the window is the game's space", kWidth, kHeight},
        {"ten pixels a point: big copies, rows kept once", kWidth * 10, kHeight * 10},
        {"a scale that is no whole number", 250, 410},
        {"a wide window: the game in its middle, bars beside it", 1000, 560},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto window = sdl::Canvas::openWindow(
            "plain", {static_cast<float>(c.width), static_cast<float>(c.height)},
            sdl::RendererKind::Software, error);
        ASSERT_TRUE(window) << error;
        ASSERT_FALSE(window->accelerated());
        int pw = 0, ph = 0;
        window->pixelSize(pw, ph);
        PlainDraw plain(pw, ph);
        detach();
        attach(*window);
        renderer_->setSpace({kWidth, kHeight});

        Sprite* sea = scene_->add(Sprite::create("sea.png"));
        sea->setAnchor({0, 0});
        sea->setScale(kWidth / 40.0f, kHeight / 60.0f);
        Sprite* floor = scene_->add(Sprite::create("floor.png"), 1);
        floor->setAnchor({0, 0});
        floor->setScale(1, 1.5f);
        Sprite* grid = scene_->add(Sprite::create("grid.png"), 2);
        grid->setPosition(32, 50);
        grid->setScale(1.25f, 1.5f);
        Sprite* fish = scene_->add(Sprite::create("fish.png"), 3);
        fish->setScale(1.7f);
        Sprite* mirrored = scene_->add(Sprite::create("fish.png"), 3);
        mirrored->setFlipX(true);
        mirrored->setScale(2.3f, 1.9f);
        Sprite* glass = scene_->add(Sprite::create("glass.png"), 4);
        glass->setScale(3);
        glass->setColor({255, 180, 90, 255});
        ProgressBar* time = scene_->add(ProgressBar::create("bar.png"), 5);
        time->setAnchor({0, 0});
        time->setPosition(4, 88);
        time->setScale(1.5f, 1);

        constexpr int kFrames = 2 * static_cast<int>(sdl::Backdrop::kStillFrames) + 8;
        for (int frame = 0; frame < kFrames; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            const float t = static_cast<float>(frame);
            fish->setPosition(6 + t * 1.3f, 20 + t * 0.7f);
            mirrored->setPosition(58 - t * 0.9f, 70 - t * 0.45f);
            glass->setPosition(20 + t * 0.6f, 40);
            glass->setOpacity(1 - t / (2 * kFrames));
            time->setPercentage(100 - t * 1.5f);
            if (frame == 10)
                floor->setOpacity(0.8f);

            DrawList list;
            Stage::get().tick(1.0f / 24);
            Stage::get().buildDrawList(list);
            if (frame == 0)
                renderer_->render(list);
            else
                renderer_->renderChanges(list);
            SDL_Surface* shown = window->readPixels();
            ASSERT_NE(shown, nullptr) << SDL_GetError();
            ASSERT_NO_FATAL_FAILURE(plain.draw(list, {kWidth, kHeight}));
            const std::string diff = difference(shown, plain.pixels(), kSlack);
            SDL_FreeSurface(shown);
            // One frame is enough to show a fault; the next case still runs.
            if (!diff.empty()) {
                ADD_FAILURE() << diff;
                break;
            }
        }
        detach();
        window.reset();
        attach(*canvas_);
    }
}

} // namespace
} // namespace probe
