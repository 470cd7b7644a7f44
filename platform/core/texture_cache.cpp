#include "platform/core/texture_cache.h"

#include "platform/core/log.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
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

std::string& assetsDirStorage()
{
    static std::string dir = [] {
        const char* env = std::getenv("SHOAL_ASSETS_DIR");
        return withSlash(env != nullptr && *env != '\0' ? env : "assets/");
    }();
    return dir;
}

std::uint32_t bigEndian32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

unsigned bigEndian16(const std::uint8_t* p)
{
    return (unsigned(p[0]) << 8) | unsigned(p[1]);
}

bool readPngSize(const std::vector<std::uint8_t>& data, int& width, int& height)
{
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (data.size() < 24) {
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        if (data[i] != kSignature[i]) {
            return false;
        }
    }
    // The first chunk must be IHDR: length, type, then width and height.
    if (data[12] != 'I' || data[13] != 'H' || data[14] != 'D' || data[15] != 'R') {
        return false;
    }
    std::uint32_t w = bigEndian32(&data[16]);
    std::uint32_t h = bigEndian32(&data[20]);
    if (w == 0 || h == 0 || w > 1u << 20 || h > 1u << 20) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool isStartOfFrame(std::uint8_t marker)
{
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range.
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

bool readJpegSize(const std::vector<std::uint8_t>& data, int& width, int& height)
{
    if (data.size() < 4 || data[0] != 0xff || data[1] != 0xd8) {
        return false;
    }
    std::size_t pos = 2;
    while (pos + 1 < data.size()) {
        if (data[pos] != 0xff) {
            return false;
        }
        std::uint8_t marker = data[pos + 1];
        if (marker == 0xff) {
            ++pos; // fill byte
            continue;
        }
        pos += 2;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            continue; // markers without a length
        }
        if (marker == 0xd9 || marker == 0xda) {
            return false; // end of image or scan data before any frame header
        }
        if (pos + 2 > data.size()) {
            return false;
        }
        unsigned length = bigEndian16(&data[pos]);
        if (length < 2 || pos + length > data.size()) {
            return false;
        }
        if (isStartOfFrame(marker)) {
            if (length < 7) {
                return false;
            }
            unsigned h = bigEndian16(&data[pos + 3]);
            unsigned w = bigEndian16(&data[pos + 5]);
            if (w == 0 || h == 0) {
                return false;
            }
            width = static_cast<int>(w);
            height = static_cast<int>(h);
            return true;
        }
        pos += length;
    }
    return false;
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
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    // The size sits in the first bytes of a PNG and, behind the metadata segments, usually in
    // the first few kilobytes of a JPEG: read a head first and the whole file only if needed.
    constexpr std::size_t kHeadBytes = 16 * 1024;
    std::vector<std::uint8_t> data(kHeadBytes);
    file.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()));
    data.resize(std::size_t(file.gcount()));
    int width = 0;
    int height = 0;
    if (!readPngSize(data, width, height) && !readJpegSize(data, width, height)) {
        if (data.size() < kHeadBytes) {
            return false;
        }
        file.clear();
        file.seekg(0);
        data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (!readJpegSize(data, width, height)) {
            return false;
        }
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
        released_.erase(released);
        if (alive) {
            cache_.emplace(name, alive);
            return alive;
        }
    }
    auto texture = std::make_shared<Texture>();
    texture->name = name;
    if (!loader().load(assetPath(name), *texture)) {
        *texture = Texture{};
        texture->name = name;
        loader().makePlaceholder(*texture);
        texture->placeholder = true;
        warnOnce("picture:" + name, "missing picture: " + name);
    }
    cache_.emplace(name, texture);
    return texture;
}

void TextureCache::purge()
{
    for (auto it = released_.begin(); it != released_.end();) {
        it = it->second.expired() ? released_.erase(it) : std::next(it);
    }
    for (auto& [name, texture] : cache_) {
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

std::string assetPath(const std::string& name)
{
    if (!name.empty() && name.front() == '/') {
        return name;
    }
    return assetsDir() + name;
}

} // namespace platform
