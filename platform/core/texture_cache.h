#pragma once

#include "platform/core/texture.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace platform {

// What a backend provides to turn a file into a texture.
class ImageLoader {
public:
    virtual ~ImageLoader() = default;
    // Fills width, height and (optionally) native from the file at `path`. False when the file
    // is missing or cannot be decoded.
    virtual bool load(const std::string& path, Texture& out) = 0;
    // Fills a stand-in for a picture that could not be loaded.
    virtual void makePlaceholder(Texture& out);
    // Why the last load failed, for the warning; empty when the file is simply missing.
    const std::string& failure() const { return failure_; }
    void setFailure(std::string why) { failure_ = std::move(why); }

private:
    std::string failure_;
};

// Reads only the size from a PNG or JPEG header; decodes nothing. The headless backend's loader.
class HeaderOnlyImageLoader : public ImageLoader {
public:
    bool load(const std::string& path, Texture& out) override;
};

// Pictures by file name, looked up in the assets folder and cached. A missing or unreadable
// file gives a placeholder and one warning line per name, never a failure.
class TextureCache {
public:
    std::shared_ptr<Texture> get(const std::string& name);
    // Drops the cache's hold on every picture; pictures still shown by sprites stay alive.
    void purge();
    bool contains(const std::string& name) const;
    std::size_t size() const { return cache_.size(); }

    void setLoader(std::unique_ptr<ImageLoader> loader);
    ImageLoader& loader();

private:
    std::unordered_map<std::string, std::shared_ptr<Texture>> cache_;
    // What the last purges let go of, so a picture still on screen is not loaded twice.
    std::unordered_map<std::string, std::weak_ptr<Texture>> released_;
    std::unique_ptr<ImageLoader> loader_;
};

// Where pictures, sounds and fonts are read from. Ends in "/".
void setAssetsDir(const std::string& dir);
const std::string& assetsDir();
std::string assetPath(const std::string& name);
// True while part of the pack is still on its way (a page downloads what comes after the splash
// while the splash shows): a screen that needs it waits. False unless a backend says otherwise.
void setAssetsArriving(bool arriving);
bool assetsArriving();

// The language of the pictures with words in them: a picture is read from
// <assets>/lang/<language>/ when that folder has it, else from <assets>/. Empty (the default)
// reads every picture from <assets>/.
void setPictureLanguage(const std::string& language);
const std::string& pictureLanguage();
// Where the picture `name` is read from, in the picture language.
std::string picturePath(const std::string& name);

} // namespace platform
