#include "scene_fixture.h"

#include <array>

#include "platform/core/label.h"
#include "platform/core/particles.h"
#include "platform/core/progress_bar.h"
#include "platform/core/sprite.h"

#include <cstring>
#include <functional>

namespace probe {
namespace {

struct Placement {
    Vec2 position;
    float scale;
};

TEST_F(StageProbe, SpriteColourCoversItsOwnSquareAndNothingElse)
{
    const Placement cases[] = {{{16, 16}, 1}, {{40, 70}, 2}, {{8.5f, 50}, 0.5f}};
    for (const Placement& c : cases) {
        scene_->removeAllChildren();
        Sprite* s = scene_->add(Sprite::create("red.png"));
        s->setPosition(c.position);
        s->setScale(c.scale);
        draw();
        const int side = static_cast<int>(8 * c.scale);
        SCOPED_TRACE(testing::Message() << "at " << c.position.x << "," << c.position.y);
        EXPECT_EQ(atGame(c.position.x, c.position.y), kRed);
        EXPECT_EQ(count(kRed), side * side);
        EXPECT_EQ(countNot(kBlack), side * side);
        // Just outside each edge is background.
        const float h = side / 2.0f;
        EXPECT_EQ(atGame(c.position.x - h - 1, c.position.y), kBlack);
        EXPECT_EQ(atGame(c.position.x + h + 1, c.position.y), kBlack);
        EXPECT_EQ(atGame(c.position.x, c.position.y + h + 1), kBlack);
        EXPECT_EQ(atGame(c.position.x, c.position.y - h - 1), kBlack);
    }
}

TEST_F(StageProbe, HiddenNodeAndEverythingUnderItDrawNothing)
{
    Node* parent = scene_->add(std::make_unique<Node>());
    Sprite* own = scene_->add(Sprite::create("red.png"));
    own->setPosition(10, 10);
    parent->add(Sprite::create("blue.png"))->setPosition(40, 40);
    own->setVisible(false);
    parent->setVisible(false);
    draw();
    EXPECT_EQ(countNot(kBlack), 0);
}

TEST_F(StageProbe, HigherZCoversLowerAndEqualZDrawsInOrderOfArrival)
{
    // Red arrives first but lies higher.
    scene_->add(Sprite::create("red.png"), 1)->setPosition(20, 20);
    scene_->add(Sprite::create("blue.png"), 0)->setPosition(20, 20);
    // Equal z: the later one, blue, is on top.
    scene_->add(Sprite::create("red.png"), 0)->setPosition(44, 60);
    scene_->add(Sprite::create("blue.png"), 0)->setPosition(44, 60);
    draw();
    EXPECT_EQ(atGame(20, 20), kRed);
    EXPECT_EQ(atGame(44, 60), kBlue);
}

TEST_F(StageProbe, BarAtHalfShowsTheLeftHalfOnly)
{
    // The picture is red on its left half and blue on its right; a bar at 50 % is the red half.
    ProgressBar* bar = scene_->add(ProgressBar::create("halves.png"));
    bar->setAnchor({0, 0.5f});
    bar->setPosition(20, 30);
    bar->setScale(2);
    bar->setPercentage(50);
    draw();
    EXPECT_EQ(count(kRed), 8 * 8);
    EXPECT_EQ(count(kBlue), 0);
    EXPECT_EQ(atGame(21, 30), kRed);
    EXPECT_EQ(atGame(27, 30), kRed);
    EXPECT_EQ(atGame(29, 30), kBlack);

    bar->setPercentage(100);
    draw();
    EXPECT_EQ(count(kBlue), 8 * 8);
}

TEST_F(StageProbe, GameSpaceRunsUpFromTheBottomOfTheImage)
{
    scene_->add(Sprite::create("red.png"))->setPosition(32, 4);
    // Upright: the picture's first rows are the top of the sprite on screen.
    scene_->add(Sprite::create("top-red.png"))->setPosition(32, 48);
    draw();
    // Bottom rows of the image are red; the top rows are not.
    EXPECT_EQ(at(32, kHeight - 2), kRed);
    EXPECT_EQ(at(32, 2), kBlack);
    EXPECT_EQ(atGame(32, 50), kRed);
    EXPECT_EQ(atGame(32, 46), kBlue);
}

// A game half as wide as its window: the bars beside it show the screen's background picture
// covering the window and dimmed (red at the top, blue at the foot, as the picture runs), and
// the plain deep-sea colour when that picture is missing; the game's own box is left as drawn.
TEST_F(StageProbe, BarsShowTheBackgroundPictureDimmedOrThePlainSeaWithoutIt)
{
    const auto channels = [](std::uint32_t p) {
        return std::array<int, 3>{int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)};
    };
    struct Case {
        const char* background;
        bool art;
    };
    for (const Case c : {Case{"top-red.png", true}, Case{"no-such-picture.png", false}}) {
        SCOPED_TRACE(c.background);
        detach();
        attach(*canvas_);
        renderer_->setSpace({kWidth / 2.0f, kHeight});
        Sprite* sea = scene_->add(Sprite::create(c.background));
        sea->setAnchor({0, 0});
        sea->setScale(kWidth / 2.0f / 8, kHeight / 8.0f);
        draw();
        for (const int x : {2, kWidth - 3}) {
            const auto top = channels(at(x, 2));
            const auto foot = channels(at(x, kHeight - 3));
            if (c.art) {
                EXPECT_GT(top[0], 40);
                EXPECT_LT(top[0], 200) << "dimmed";
                EXPECT_LT(top[2], 10);
                EXPECT_GT(foot[2], 40);
                EXPECT_LT(foot[2], 200) << "dimmed";
                EXPECT_LT(foot[0], 10);
            } else {
                EXPECT_EQ(at(x, 2), 0xff082957u);
                EXPECT_EQ(at(x, kHeight - 3), 0xff082957u);
            }
        }
        if (c.art) {
            EXPECT_EQ(at(kWidth / 2, 2), kRed) << "the game's box as drawn";
            EXPECT_EQ(at(kWidth / 2, kHeight - 3), kBlue);
        }
    }
}

TEST_F(StageProbe, FlippedSpriteIsMirrored)
{
    Sprite* plain = scene_->add(Sprite::create("halves.png"));
    plain->setPosition(16, 70);
    plain->setScale(2);
    Sprite* flipped = scene_->add(Sprite::create("halves.png"));
    flipped->setPosition(16, 30);
    flipped->setScale(2);
    flipped->setFlipX(true);
    draw();
    EXPECT_EQ(atGame(10, 70), kRed);
    EXPECT_EQ(atGame(22, 70), kBlue);
    EXPECT_EQ(atGame(10, 30), kBlue);
    EXPECT_EQ(atGame(22, 30), kRed);
}

TEST_F(StageProbe, LabelDrawsInsideItsBoxAndIsRasterisedOncePerText)
{
    Label* label = scene_->add(Label::create("HI", "test.ttf", 24));
    label->setPosition(32, 48);
    draw();
    const Size box = label->contentSize();
    ASSERT_GT(box.width, 4);
    int lit = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (at(x, y) == kBlack)
                continue;
            ++lit;
            // Nothing outside the label's box.
            const float gx = x + 0.5f, gy = kHeight - y - 0.5f;
            EXPECT_LE(std::abs(gx - 32), box.width / 2 + 1);
            EXPECT_LE(std::abs(gy - 48), box.height / 2 + 1);
        }
    }
    EXPECT_GT(lit, 20);

    draw();
    draw();
    EXPECT_EQ(renderer_->stats().textRenders, 1u);
    label->setText("HO");
    draw();
    EXPECT_EQ(renderer_->stats().textRenders, 2u);
}

TEST_F(StageProbe, MissingPictureShowsACheckerWhereItWouldStand)
{
    scene_->add(Sprite::create("no-such-picture.png"))->setPosition(32, 48);
    draw();
    EXPECT_GT(count(0xffff00ffu), 100);
    EXPECT_EQ(atGame(2, 2), kBlack);
}

// Pictures the loader must not decode: one wider than any picture may be (the decoder would
// take its whole size in memory first), and a file of another format under a picture's name
// (the decoder would read any format, and any amount). A PNG cut off in its pixel data passes
// the header check and fails only in the decoder. All show the checker.
TEST_F(StageProbe, PictureBeyondTheLimitsShowsTheChecker)
{
    const std::filesystem::path dir = assetsDir();
    SDL_Surface* wide = SDL_CreateRGBSurfaceWithFormat(0, 9000, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(wide, nullptr, kRed);
    ASSERT_EQ(savePicture(wide, (dir / "wide-red.png").string()), 0);
    SDL_FreeSurface(wide);
    SDL_Surface* bmp = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(bmp, nullptr, kRed);
    ASSERT_EQ(SDL_SaveBMP(bmp, (dir / "bitmap-red.png").c_str()), 0);
    SDL_FreeSurface(bmp);
    const auto half = std::filesystem::file_size(dir / "red.png") / 2;
    std::filesystem::copy_file(dir / "red.png", dir / "cut-red.png",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(dir / "cut-red.png", half);

    for (const char* name : {"wide-red.png", "bitmap-red.png", "cut-red.png"}) {
        SCOPED_TRACE(name);
        ::testing::internal::CaptureStderr();
        auto* sprite = scene_->add(Sprite::create(name));
        sprite->setPosition(32, 48);
        sprite->setScale(16.0f / static_cast<float>(sprite->contentSize().width));
        draw();
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(count(kRed), 0);
        EXPECT_GT(count(0xffff00ffu), 20);
        sprite->removeFromParent();
    }
}

TEST_F(StageProbe, ActiveEmitterDrawsSparksNearItself)
{
    auto* emitter = scene_->add(ParticleEmitter::create(ParticleEmitter::Preset::Galaxy));
    emitter->setTexture(Stage::get().textures().get("red.png"));
    emitter->setPosition(32, 48);
    emitter->setScale(0.2f);
    emitter->restart();
    for (int i = 0; i < 6; ++i)
        Stage::get().tick(1.0 / 24.0);
    draw();
    EXPECT_GT(countNot(kBlack), 0);
    emitter->stop();
    Stage::get().tick(1.0 / 24.0);
    draw();
    EXPECT_EQ(countNot(kBlack), 0);
}

// Drawing only what changed must leave exactly the pixels a full redraw gives.
TEST_F(StageProbe, PartialRedrawMatchesAFullRedrawAndCoversOnlyTheChange)
{
    Sprite* bg = scene_->add(Sprite::create("top-red.png"));
    bg->setAnchor({0, 0});
    bg->setScale(8, 12);
    Sprite* a = scene_->add(Sprite::create("halves.png"), 1);
    a->setPosition(20, 20);
    Sprite* b = scene_->add(Sprite::create("red.png"), 2);
    b->setPosition(40, 70);
    b->setScale(2);
    Label* text = scene_->add(Label::create("7", "test.ttf", 14), 3);
    text->setPosition(50, 30);
    draw();

    struct Step {
        const char* what;
        std::function<void()> change;
        bool smallDamage;
    };
    const Step steps[] = {
        {"nothing", [] {}, true},
        {"move", [&] { a->setPosition(26, 24); }, true},
        {"flip", [&] { a->setFlipX(true); }, true},
        {"picture", [&] { b->setPicture("blue.png"); }, true},
        {"hide", [&] { b->setVisible(false); }, true},
        {"text", [&] { text->setText("42"); }, true},
        {"new node", [&] { scene_->add(Sprite::create("red.png"), 4)->setPosition(8, 88); }, true},
        {"background", [&] { bg->setPicture("blue.png"); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        DrawList list;
        Stage::get().buildDrawList(list);
        const auto damage = renderer_->renderChanges(list);
        EXPECT_EQ(damage.empty(), std::string(step.what) == "nothing");
        long area = 0;
        for (const auto& box : damage)
            area += box.area();
        if (step.smallDamage) {
            EXPECT_LT(area, kWidth * kHeight / 2);
        }
        SDL_Surface* partial = canvas_->readPixels();
        renderer_->render(list);
        SDL_Surface* full = canvas_->readPixels();
        ASSERT_TRUE(partial && full);
        EXPECT_EQ(std::memcmp(partial->pixels, full->pixels,
                              static_cast<std::size_t>(full->pitch) * full->h),
                  0);
        SDL_FreeSurface(partial);
        SDL_FreeSurface(full);
    }
}

TEST_F(StageProbe, PicturesAreDecodedWhenFirstDrawnAndOnceWhileShown)
{
    using Loader = sdl::SdlImageLoader;
    const std::size_t start = Loader::decodeCount();
    scene_->add(Sprite::create("blue.png"))->setVisible(false);
    Sprite* s = scene_->add(Sprite::create("red.png"));
    EXPECT_EQ(Loader::decodeCount(), start);
    draw();
    // The hidden picture is still not decoded.
    EXPECT_EQ(Loader::decodeCount(), start + 1);

    // Emptying the cache while the picture is on screen does not cost a second decode.
    Stage::get().textures().purge();
    Sprite* again = scene_->add(Sprite::create("red.png"));
    draw();
    EXPECT_EQ(Loader::decodeCount(), start + 1);

    // Once nothing shows it, it is let go and read again when asked for.
    s->removeFromParent();
    again->removeFromParent();
    Stage::get().tick(1.0 / 24.0);
    Stage::get().textures().purge();
    scene_->add(Sprite::create("red.png"));
    draw();
    EXPECT_EQ(Loader::decodeCount(), start + 2);
}

// The window path under SDL's dummy driver draws the same pixels as the offscreen one.
TEST_F(StageProbe, DummyWindowDrawsWhatTheOffscreenCanvasDraws)
{
    auto build = [this] {
        scene_->add(Sprite::create("red.png"), 1)->setPosition(20, 20);
        Sprite* b = scene_->add(Sprite::create("halves.png"));
        b->setPosition(40, 70);
        b->setFlipX(true);
    };
    build();
    draw();
    SDL_Surface* offscreen = SDL_DuplicateSurface(pixels_);

    std::string error;
    auto window =
        sdl::Canvas::openWindow("probe", {kWidth, kHeight}, sdl::RendererKind::Software, error);
    ASSERT_TRUE(window) << error;
    EXPECT_FALSE(window->accelerated());
    detach();
    attach(*window);
    build();
    draw(window.get());
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(offscreen->pixels) +
                std::ptrdiff_t{y} * offscreen->pitch);
            differing += (row[x] | 0xff000000u) != at(x, y);
        }
    SDL_FreeSurface(offscreen);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(count(kRed), 64 + 16);
    detach();
    window.reset();
    attach(*canvas_);
}

} // namespace
} // namespace probe

namespace probe {
namespace {

// A big stretched picture that is mostly a transparent hole is drawn only where it has pixels;
// what it has must all still show, up to its right edge (a width that is no multiple of the
// tiles it is cut into).
TEST_F(StageProbe, BigPictureAroundAHoleShowsEveryPixelItHas)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 45, 30, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            row[x] = (x < 3 || x >= 42 || y < 3) ? kRed : 0x00000000u;
    }
    ASSERT_EQ(savePicture(s, assetsDir() + "frame.png"), 0);
    SDL_FreeSurface(s);

    // Ten pixels a point: the frame's copy is 450 x 300 pixels.
    ASSERT_NO_FATAL_FAILURE(attachBig());
    Sprite* under = scene_->add(Sprite::create("blue.png"));
    under->setPosition(32, 48);
    under->setScale(8);
    scene_->add(Sprite::create("frame.png"))->setPosition(32, 48);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first frame" : "drawn from the copy");
        draw(big_.get());
        // The frame spans x 9.5..54.5 and y 33..63 in points; pixels are 10 a point.
        EXPECT_EQ(at(110, 350), kRed) << "left band";
        EXPECT_EQ(at(530, 350), kRed) << "right band, at the picture's right edge";
        EXPECT_EQ(at(320, 340), kRed) << "top band";
        EXPECT_EQ(at(320, 500), kBlue) << "the hole shows what lies under it";
    }
}

} // namespace
} // namespace probe
