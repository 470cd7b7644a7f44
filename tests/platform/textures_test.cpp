#include "fixture.h"

#include "platform/core/sprite.h"
#include "platform/core/texture_cache.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using testing_platform::StageTest;

namespace {

void writeBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST_F(StageTest, PurgeDropsTheCacheButNotAPictureASpriteStillShows)
{
    picture("RED.png", 24, 24);
    auto* sprite = scene().add(Sprite::create("RED.png"));
    std::weak_ptr<Texture> shown = sprite->frame().texture;
    ASSERT_TRUE(stage().textures().contains("RED.png"));

    stage().textures().purge();
    EXPECT_EQ(stage().textures().size(), 0u);
    ASSERT_FALSE(shown.expired());
    EXPECT_EQ(shown.lock()->width, 24);
    EXPECT_EQ(runner().drawnNames(), std::vector<std::string>{"RED.png"});

    // Asked for again while a sprite still shows it, the same picture comes back: no second load.
    auto again = stage().textures().get("RED.png");
    EXPECT_EQ(again.get(), shown.lock().get());
    EXPECT_TRUE(stage().textures().contains("RED.png"));

    // Once the cache has let go and no sprite shows it, it dies, and the next ask reads the file.
    again.reset();
    stage().textures().purge();
    sprite->removeFromParent();
    runner().stepFrames(1);
    EXPECT_TRUE(shown.expired());
    picture("RED.png", 30, 30);
    EXPECT_EQ(stage().textures().get("RED.png")->width, 30);
}

TEST_F(StageTest, ReplacedSceneLetsGoOfItsPicturesOnceDestroyed)
{
    picture("old.png", 24, 24);
    picture("both.png", 16, 16);
    picture("new.png", 8, 8);
    scene().add(Sprite::create("old.png"));
    scene().add(Sprite::create("both.png"));
    std::weak_ptr<Texture> old = stage().textures().get("old.png");
    std::weak_ptr<Texture> both = stage().textures().get("both.png");

    auto next = std::make_unique<Scene>();
    next->add(Sprite::create("both.png"));
    next->add(Sprite::create("new.png"));
    stage().replaceScene(std::move(next));
    // Until the old scene is destroyed its pictures stay cached.
    EXPECT_TRUE(stage().textures().contains("old.png"));
    runner().stepFrames(1);

    EXPECT_TRUE(old.expired());
    EXPECT_FALSE(stage().textures().contains("old.png"));
    // A picture the new scene shows is taken back as it is, not loaded again.
    ASSERT_FALSE(both.expired());
    EXPECT_EQ(stage().textures().get("both.png").get(), both.lock().get());
    EXPECT_EQ(runner().drawnNames(), (std::vector<std::string>{"both.png", "new.png"}));
}

TEST_F(StageTest, MissingPictureGivesAPlaceholderAndOneWarning)
{
    const std::string name = "missing-" + std::to_string(::getpid()) + ".png";
    ::testing::internal::CaptureStderr();
    auto first = stage().textures().get(name);
    auto second = stage().textures().get(name);
    stage().textures().purge();
    auto* sprite = scene().add(Sprite::create(name));
    std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(first->placeholder);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->width, 32);
    EXPECT_EQ(sprite->contentSize(), (Size{32, 32}));
    EXPECT_EQ(err, "shoal: missing picture: " + name + "\n");
    EXPECT_EQ(runner().drawnNames(), std::vector<std::string>{name});
}

TEST_F(StageTest, UndecodableFileIsMissingToo)
{
    writeBytes(assets_ / "broken.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(stage().textures().get("broken.png")->placeholder);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                  "unusable picture: broken.png (not a PNG or JPEG picture)"),
              std::string::npos);
}

TEST_F(StageTest, HeaderOnlyLoaderReadsPngAndJpegSizes)
{
    picture("wide.png", 640, 1136);
    // SOI, an APP0 segment to skip, then a baseline frame header: 77 high, 104 wide.
    writeBytes(assets_ / "fish.jpg", {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x06, 'J',  'F',  'I',  'F',
                                      0xff, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x4d, 0x00, 0x68,
                                      0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01});
    HeaderOnlyImageLoader loader;
    Texture png;
    ASSERT_TRUE(loader.load(assetPath("wide.png"), png));
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 1136);
    Texture jpg;
    ASSERT_TRUE(loader.load(assetPath("fish.jpg"), jpg));
    EXPECT_EQ(jpg.width, 104);
    EXPECT_EQ(jpg.height, 77);
    Texture none;
    EXPECT_FALSE(loader.load(assetPath("absent.jpg"), none));
}

TEST_F(StageTest, FrameFromARectangleSizesTheSprite)
{
    picture("crab_01.png", 460, 175);
    auto* crab = scene().add(Sprite::create(makeFrame("crab_01.png", {0, 0, 230, 175})));
    EXPECT_EQ(crab->contentSize(), (Size{230, 175}));
    DrawList list = runner().drawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.items()[0].source, (Rect{0, 0, 230, 175}));
    EXPECT_EQ(list.items()[0].texture->width, 460);
}

// A picture far larger than any of ours, or something that is no picture file at all, would
// take gigabytes (or read for ever, from a device) before it could be drawn: each gives the
// placeholder and one warning that says why, and the loader reads only a bounded head.
TEST_F(StageTest, PictureBeyondTheLimitsIsAPlaceholder)
{
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* said;
    };
    const Case cases[] = {
        {"huge.png",
         [](const std::filesystem::path& p) { testing_platform::writePngHeader(p, 30000, 30000); },
         "30000 x 30000"},
        {"tall.png",
         [](const std::filesystem::path& p) { testing_platform::writePngHeader(p, 16, 8193); },
         "16 x 8193"},
        {"huge.jpg",
         [](const std::filesystem::path& p) {
             // A baseline frame header of 65535 x 65535.
             writeBytes(p, {0xff, 0xd8, 0xff, 0xc0, 0x00, 0x11, 0x08, 0xff, 0xff, 0xff, 0xff,
                            0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01});
         },
         "65535 x 65535"},
        {"zero.png",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "not a regular file"},
        {"fifo.png",
         [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
        {"sparse.jpg",
         [](const std::filesystem::path& p) {
             writeBytes(p, {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x04, 0, 0});
             std::filesystem::resize_file(p, std::uintmax_t(1) << 34);
         },
         "more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(assets_ / c.name);
        ::alarm(10);
        ::testing::internal::CaptureStderr();
        auto texture = stage().textures().get(c.name);
        stage().textures().get(c.name);
        const std::string err = ::testing::internal::GetCapturedStderr();
        ::alarm(0);
        EXPECT_TRUE(texture->placeholder);
        EXPECT_EQ(texture->width, 32);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.name), std::string::npos) << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
    }

    // The limit itself is still a picture.
    picture("edge.png", 8192, 8192);
    EXPECT_FALSE(stage().textures().get("edge.png")->placeholder);
}
