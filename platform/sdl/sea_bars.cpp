#include "platform/sdl/sea_bars.h"

#include "platform/sdl/picture_rows.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::sdl {

namespace {

// The bars stay behind the game: the sea at a little over half its light.
constexpr std::uint32_t kDimOf256 = 140;
constexpr int kShrink = 4;

} // namespace

// The renderer lets go of the texture while its canvas lives; a canvas already gone took it.
SeaBars::~SeaBars() = default;

void SeaBars::reset()
{
    if (texture_ != nullptr)
        SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    path_.clear();
    width_ = height_ = 0;
    failed_ = false;
}

bool SeaBars::make(SDL_Renderer* r, const std::string& path, int width, int height)
{
    reset();
    path_ = path;
    width_ = width;
    height_ = height;
    failed_ = true;
    PictureRows rows;
    std::string why;
    if (!rows.open(path, why) || rows.width() <= 0 || rows.height() <= 0)
        return false;
    const int tw = std::max(1, width / kShrink);
    const int th = std::max(1, height / kShrink);
    // Cover: the picture scaled to fill the whole window, its middle kept.
    const double scale = std::max(double(tw) / rows.width(), double(th) / rows.height());
    const double offX = (rows.width() - tw / scale) / 2;
    const double offY = (rows.height() - th / scale) / 2;
    std::vector<int> columnOf(static_cast<std::size_t>(rows.width()));
    for (int sx = 0; sx < rows.width(); ++sx)
        columnOf[static_cast<std::size_t>(sx)] =
            std::clamp(static_cast<int>((sx - offX) * scale), -1, tw);
    // Each small pixel is the mean of the picture's pixels that fall in it; a picture smaller
    // than the small texture leaves pixels that none falls in, which take the nearest one.
    std::vector<std::uint32_t> sum(static_cast<std::size_t>(tw) * th * 4, 0);
    std::vector<std::uint32_t> nearest(static_cast<std::size_t>(tw) * th, 0xff000000u);
    std::vector<int> nearestX(static_cast<std::size_t>(tw));
    for (int tx = 0; tx < tw; ++tx)
        nearestX[static_cast<std::size_t>(tx)] =
            std::clamp(static_cast<int>(offX + (tx + 0.5) / scale), 0, rows.width() - 1);
    std::vector<std::vector<int>> rowsFrom(static_cast<std::size_t>(rows.height()));
    for (int ty = 0; ty < th; ++ty)
        rowsFrom[static_cast<std::size_t>(
                     std::clamp(static_cast<int>(offY + (ty + 0.5) / scale), 0, rows.height() - 1))]
            .push_back(ty);
    for (int sy = 0; sy < rows.height(); ++sy) {
        const std::uint32_t* row = rows.next();
        if (row == nullptr)
            return false;
        for (const int ty : rowsFrom[static_cast<std::size_t>(sy)])
            for (int tx = 0; tx < tw; ++tx)
                nearest[static_cast<std::size_t>(ty) * tw + tx] =
                    row[nearestX[static_cast<std::size_t>(tx)]];
        const int ty = static_cast<int>((sy - offY) * scale);
        if (sy < offY || ty < 0 || ty >= th)
            continue;
        for (int sx = 0; sx < rows.width(); ++sx) {
            const int tx = columnOf[static_cast<std::size_t>(sx)];
            if (sx < offX || tx < 0 || tx >= tw)
                continue;
            std::uint32_t* cell = &sum[(static_cast<std::size_t>(ty) * tw + tx) * 4];
            const std::uint32_t p = row[sx];
            cell[0] += (p >> 16) & 0xff;
            cell[1] += (p >> 8) & 0xff;
            cell[2] += p & 0xff;
            cell[3] += 1;
        }
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(tw) * th, 0xff000000u);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::uint32_t* cell = &sum[i * 4];
        if (cell[3] == 0) {
            const std::uint32_t p = nearest[i];
            cell[0] = (p >> 16) & 0xff;
            cell[1] = (p >> 8) & 0xff;
            cell[2] = p & 0xff;
            cell[3] = 1;
        }
        const auto dim = [&](int c) { return (cell[c] / cell[3]) * kDimOf256 / 256; };
        pixels[i] = 0xff000000u | (dim(0) << 16) | (dim(1) << 8) | dim(2);
    }
    texture_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tw, th);
    if (texture_ == nullptr)
        return false;
    SDL_UpdateTexture(texture_, nullptr, pixels.data(), tw * 4);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    failed_ = false;
    return true;
}

bool SeaBars::draw(SDL_Renderer* r, const std::string& path, int width, int height, int x, int y,
                   int w, int h)
{
    if (path.empty())
        return false;
    if (path != path_ || width != width_ || height != height_)
        make(r, path, width, height);
    if (failed_ || texture_ == nullptr)
        return false;
    const SDL_Rect whole{0, 0, width, height};
    // Only the bars: the game's box is drawn over at once, so copying under it is wasted.
    const SDL_Rect bars[] = {{0, 0, x, height},
                             {x + w, 0, width - x - w, height},
                             {x, 0, w, y},
                             {x, y + h, w, height - y - h}};
    for (const SDL_Rect& bar : bars) {
        if (bar.w <= 0 || bar.h <= 0)
            continue;
        SDL_RenderSetClipRect(r, &bar);
        SDL_RenderCopy(r, texture_, nullptr, &whole);
    }
    SDL_RenderSetClipRect(r, nullptr);
    return true;
}

} // namespace platform::sdl
