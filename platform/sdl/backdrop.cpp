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
    layers_.clear();
}

std::size_t Backdrop::observe(const std::vector<Layer>& run, long frame)
{
    // A new bottom picture is a new screen, with a clean slate.
    if (run.empty() || seen_.empty() || run.front().texture != seen_.front().texture)
        undone_ = 0;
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
    std::size_t still = 0;
    while (still < run.size() && frame - stillSince_[still] >= kStillFrames)
        ++still;
    return still >= 2 ? still : 0;
}

void Backdrop::made(SDL_Texture* texture, const std::vector<Layer>& run, std::size_t count)
{
    drop();
    texture_ = texture;
    layers_.assign(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(count));
}

std::size_t Backdrop::covers(const std::vector<Layer>& run)
{
    if (!texture_)
        return 0;
    if (!startsWith(run, layers_)) {
        drop();
        ++undone_;
        return 0;
    }
    return layers_.size();
}

} // namespace platform::sdl
