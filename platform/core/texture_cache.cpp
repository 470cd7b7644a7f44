/*
 * Turns picture names into shared textures, loading each through a replaceable loader and falling
 * back to a marked placeholder when that fails. A lookup tries the strong cache, then the weak
 * references left by a purge, and only then resolves a path and loads. The assets folder and
 * picture language are process-wide settings read when a path is built. Textures are keyed by
 * name, not path, so changing either setting leaves pictures already cached as they are.
 */
#include "platform/core/texture_cache.h"

#include "platform/core/log.h"
#include "platform/core/picture_file.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <vector>

namespace platform {

namespace {

constexpr int kPlaceholderPixels = 32;

std::string withSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

// The environment is read once, on first use; an empty variable counts as unset. A later
// setAssetsDir() replaces the value.
std::string& assetsDirStorage()
{
    static std::string dir = [] {
        const char* env = std::getenv("SHOAL_ASSETS_DIR");
        return withSlash(env != nullptr && *env != '\0' ? env : "assets/");
    }();
    return dir;
}

std::string& pictureLanguageStorage()
{
    static std::string language;
    return language;
}

} // namespace

void ImageLoader::makePlaceholder(Texture& out)
{
    out.width = kPlaceholderPixels;
    out.height = kPlaceholderPixels;
    out.placeholder = true;
    out.native.reset();
}

bool HeaderOnlyImageLoader::load(const std::string& path, Texture& out)
{
    int width = 0;
    int height = 0;
    std::string why;
    if (!readPictureHeader(path, width, height, why)) {
        setFailure(why);
        return false;
    }
    out.width = width;
    out.height = height;
    out.placeholder = false;
    return true;
}

std::shared_ptr<Texture> TextureCache::get(const std::string& name)
{
    auto found = cache_.find(name);
    if (found != cache_.end()) {
        return found->second;
    }
    // A picture dropped by a purge but still shown somewhere is taken back as it is: decoding it
    // again would cost a file read (and on a real backend a decode) for the same pixels.
    auto released = released_.find(name);
    if (released != released_.end()) {
        std::shared_ptr<Texture> alive = released->second.lock();
        // The entry goes whether or not the texture survived: it either moves back to the strong
        // cache or is expired.
        released_.erase(released);
        if (alive) {
            cache_.emplace(name, alive);
            return alive;
        }
    }
    auto texture = std::make_shared<Texture>();
    texture->name = name;
    // Cleared first so that a reason left by an earlier picture is not reported for this one.
    loader().setFailure("");
    if (!loader().load(picturePath(name), *texture)) {
        *texture = Texture{};
        texture->name = name;
        loader().makePlaceholder(*texture);
        // Set here as well, since a loader's own makePlaceholder() may not set it.
        texture->placeholder = true;
        const std::string& why = loader().failure();
        warnOnce("picture:" + name, why.empty() ? "missing picture: " + name
                                                : "unusable picture: " + name + " (" + why + ")");
    }
    // Placeholders are cached too, so a bad file is not read again on every lookup.
    cache_.emplace(name, texture);
    return texture;
}

void TextureCache::purge()
{
    // Dropping expired entries first keeps released_ from growing with every purge.
    for (auto it = released_.begin(); it != released_.end();) {
        it = it->second.expired() ? released_.erase(it) : std::next(it);
    }
    for (auto& [name, texture] : cache_) {
        // The weak reference must be taken before clear(), which destroys textures nobody else
        // holds.
        released_[name] = texture;
    }
    cache_.clear();
}

bool TextureCache::contains(const std::string& name) const
{
    return cache_.count(name) != 0;
}

void TextureCache::setLoader(std::unique_ptr<ImageLoader> loader)
{
    loader_ = std::move(loader);
}

ImageLoader& TextureCache::loader()
{
    // Created on demand, so get() works without setLoader(), or after it was given null.
    if (!loader_) {
        loader_ = std::make_unique<HeaderOnlyImageLoader>();
    }
    return *loader_;
}

void setAssetsDir(const std::string& dir)
{
    assetsDirStorage() = withSlash(dir);
}

const std::string& assetsDir()
{
    return assetsDirStorage();
}

namespace {
bool g_assetsArriving = false;
} // namespace

void setAssetsArriving(bool arriving)
{
    g_assetsArriving = arriving;
}

bool assetsArriving()
{
    return g_assetsArriving;
}

std::string assetPath(const std::string& name)
{
    // An absolute name bypasses the assets folder.
    if (!name.empty() && name.front() == '/') {
        return name;
    }
    return assetsDir() + name;
}

void setPictureLanguage(const std::string& language)
{
    pictureLanguageStorage() = language;
}

const std::string& pictureLanguage()
{
    return pictureLanguageStorage();
}

std::string picturePath(const std::string& name)
{
    const std::string& language = pictureLanguage();
    if (!language.empty() && !name.empty() && name.front() != '/') {
        std::string translated = assetsDir() + "lang/" + language + "/" + name;
        std::error_code ec;
        // With the error code, a failed check does not throw but falls through to the plain path.
        // For "assets/", language "de" and "a.png", this tests "assets/lang/de/a.png", then
        // settles for "assets/a.png".
        if (std::filesystem::is_regular_file(translated, ec)) {
            return translated;
        }
    }
    return assetPath(name);
}

} // namespace platform
