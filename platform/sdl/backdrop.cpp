#include "platform/sdl/backdrop.h"

#include <SDL_render.h>

#include <algorithm>

namespace platform::sdl {

namespace {

// Beyond this many undone stand-ins the screen's layers are drawn one by one for good.
constexpr int kMostUndone = 8;

bool startsWith(const std::vector<Backdrop::Layer>& run, const std::vector<Backdrop::Layer>& of)
{
    return run.size() >= of.size() && std::equal(of.begin(), of.end(), run.begin());
}

} // namespace

Backdrop::~Backdrop()
{
    drop();
}

void Backdrop::drop()
{
    if (texture_)
        SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    rows_ = {};
    layers_.clear();
}

std::size_t Backdrop::update(const std::vector<Layer>& run, long frame)
{
    // A new bottom picture is a new screen, with a clean slate.
    const bool newScreen =
        run.empty() || seen_.empty() || run.front().texture != seen_.front().texture;
    if (newScreen)
        undone_ = 0;
    if (texture_ && !startsWith(run, layers_)) {
        if (!newScreen && run.front() == layers_.front())
            ++undone_;
        drop();
    }
    std::size_t same = 0;
    while (same < run.size() && same < seen_.size() && run[same] == seen_[same])
        ++same;
    // A layer counts as still only while everything under it is still too.
    seen_ = run;
    stillSince_.resize(run.size());
    for (std::size_t i = same; i < run.size(); ++i)
        stillSince_[i] = frame;
    if (texture_ || undone_ >= kMostUndone)
        return 0;
    // A screen's layers are blended as soon as they are seen: its first frame stretches all its
    // pictures, and their copies side by side would be the screen's peak. Layers that were seen
    // to move must first keep still for a while.
    const long wait = undone_ == 0 ? 0 : kStillFrames;
    std::size_t still = 0;
    while (still < run.size() && frame - stillSince_[still] >= wait)
        ++still;
    return still >= 2 ? still : 0;
}

void Backdrop::made(SDL_Texture* texture, RowMap rows, const std::vector<Layer>& run,
                    std::size_t count)
{
    drop();
    texture_ = texture;
    rows_ = std::move(rows);
    layers_.assign(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(count));
}

} // namespace platform::sdl
