#pragma once

#include "platform/core/draw_list.h"
#include "platform/core/stage.h"
#include "platform/core/text_raster.h"
#include "platform/core/texture_cache.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/draw_list_renderer.h"
#include "platform/sdl/image_loader.h"
#include "platform/sdl/libraries.h"
#include "tests/sdl/png_surface.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace probe {

using namespace platform;

inline constexpr std::uint32_t kBlack = 0xff000000u;
inline constexpr std::uint32_t kRed = 0xffff0000u;
inline constexpr std::uint32_t kBlue = 0xff0000ffu;

// SDL itself, once per test program.
inline sdl::Libraries& libraries()
{
    static sdl::Libraries libs({.video = true, .audio = false});
    return libs;
}

// A folder of small pictures made for the test, and a font.
class TestAssets {
public:
    TestAssets()
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("shoal-sdl-assets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // 8 x 8 red; 8 x 4 with the left half red and the right half blue.
        writeSolid("red.png", 8, 8, kRed);
        writeSolid("blue.png", 8, 8, kBlue);
        writeHalves("halves.png");
        writeTopRed("top-red.png");
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                   dir_ / "test.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        setAssetsDir(dir_.string() + "/");
    }
    ~TestAssets() { std::filesystem::remove_all(dir_); }

private:
    void save(SDL_Surface* s, const std::string& name)
    {
        ASSERT_EQ(savePicture(s, (dir_ / name).string()), 0) << SDL_GetError();
        SDL_FreeSurface(s);
    }
    void writeSolid(const std::string& name, int w, int h, std::uint32_t argb)
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, argb);
        save(s, name);
    }
    void writeHalves(const std::string& name)
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Rect left{0, 0, 4, 4}, right{4, 0, 4, 4};
        SDL_FillRect(s, &left, kRed);
        SDL_FillRect(s, &right, kBlue);
        save(s, name);
    }
    // Red on its top half (the file's first rows), blue below.
    void writeTopRed(const std::string& name)
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Rect top{0, 0, 8, 4}, bottom{0, 4, 8, 4};
        SDL_FillRect(s, &top, kRed);
        SDL_FillRect(s, &bottom, kBlue);
        save(s, name);
    }
    std::filesystem::path dir_;
};

// A 64 x 96 point stage drawn by the software renderer into memory, read back as pixels.
class StageProbe : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 96;

    void SetUp() override
    {
        ASSERT_TRUE(libraries().ok()) << libraries().error();
        std::string error;
        canvas_ = sdl::Canvas::openOffscreen({kWidth, kHeight}, error);
        ASSERT_TRUE(canvas_) << error;
        attach(*canvas_);
    }
    void TearDown() override
    {
        detach();
        big_.reset();
        canvas_.reset();
    }

    // From here on the stage is drawn on a canvas of ten pixels a point, where pictures are
    // big enough to count as big; each call starts a fresh stage and renderer on it.
    void attachBig()
    {
        if (!big_) {
            std::string error;
            big_ = sdl::Canvas::openOffscreen({kWidth * 10, kHeight * 10}, error);
            ASSERT_TRUE(big_) << error;
        }
        detach();
        attach(*big_);
        renderer_->setSpace({kWidth, kHeight});
    }

    void attach(sdl::Canvas& canvas)
    {
        Stage& stage = Stage::get();
        stage.reset();
        stage.setScreenSize({kWidth, kHeight});
        stage.textures().setLoader(std::make_unique<sdl::SdlImageLoader>(canvas));
        stage.setTextMeasurer(std::make_unique<RasterTextMeasurer>(fonts_));
        renderer_ = std::make_unique<sdl::DrawListRenderer>(canvas, fonts_);
        auto scene = std::make_unique<Scene>();
        scene_ = scene.get();
        stage.runScene(std::move(scene));
    }
    void detach()
    {
        renderer_.reset();
        Stage::get().reset();
    }

    // Draws the stage as it is now and keeps the pixels.
    void draw(sdl::Canvas* canvas = nullptr)
    {
        if (!canvas)
            canvas = canvas_.get();
        DrawList list;
        Stage::get().buildDrawList(list);
        renderer_->render(list);
        if (pixels_)
            SDL_FreeSurface(pixels_);
        pixels_ = canvas->readPixels();
        ASSERT_NE(pixels_, nullptr) << SDL_GetError();
    }
    // The pixel in image coordinates (origin top-left), alpha forced on.
    std::uint32_t at(int x, int y) const
    {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(pixels_->pixels) + y * pixels_->pitch);
        return row[x] | 0xff000000u;
    }
    // The pixel under a game point (origin bottom-left, y up).
    std::uint32_t atGame(float x, float y) const
    {
        return at(static_cast<int>(x), static_cast<int>(kHeight - y));
    }
    int count(std::uint32_t colour) const
    {
        int n = 0;
        for (int y = 0; y < pixels_->h; ++y)
            for (int x = 0; x < pixels_->w; ++x)
                n += at(x, y) == colour;
        return n;
    }
    int countNot(std::uint32_t colour) const { return pixels_->w * pixels_->h - count(colour); }

    ~StageProbe() override
    {
        if (pixels_)
            SDL_FreeSurface(pixels_);
    }

    TestAssets assets_;
    std::shared_ptr<TextRasteriser> fonts_ = std::make_shared<TextRasteriser>();
    std::unique_ptr<sdl::Canvas> canvas_;
    std::unique_ptr<sdl::Canvas> big_;
    std::unique_ptr<sdl::DrawListRenderer> renderer_;
    Scene* scene_ = nullptr;
    SDL_Surface* pixels_ = nullptr;
};

} // namespace probe
