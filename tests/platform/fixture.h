/*
 * Gives each test a stage that needs no screen, with an empty running scene and picture files made
 * on the spot. SetUp() points the assets folder at a temporary directory, then makes the runner
 * and the scene; TearDown() undoes this in reverse. The pictures hold a header only, enough to
 * give a sprite its size.
 */
#pragma once

#include "platform/core/stage.h"
#include "platform/core/texture_cache.h"
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace testing_platform {

// Just enough of a PNG for the header-only loader: signature and IHDR.
inline void writePngHeader(const std::filesystem::path& path, std::uint32_t w, std::uint32_t h)
{
    const unsigned char head[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a,
                                  0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(head), sizeof head);
    for (std::uint32_t v : {w, h}) {
        // Highest byte first, as PNG stores its numbers: 104 becomes 0, 0, 0, 104.
        const unsigned char be[] = {
            static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
            static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
        out.write(reinterpret_cast<const char*>(be), sizeof be);
    }
    const unsigned char rest[] = {8, 6, 0, 0, 0, 0, 0, 0, 0};
    out.write(reinterpret_cast<const char*>(rest), sizeof rest);
}

// A headless stage with a running scene and an assets folder of its own.
class StageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep test processes running side by side out of each other's
        // files.
        assets_ = std::filesystem::temp_directory_path() /
                  ("shoal-platform-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(assets_);
        previousAssets_ = platform::assetsDir();
        platform::setAssetsDir(assets_.string());
        runner_ = std::make_unique<platform::HeadlessRunner>();
        auto scene = std::make_unique<platform::Scene>();
        // Taken before the move empties the unique_ptr; the scene is handed to the stage, so this
        // pointer does not own it.
        scene_ = scene.get();
        stage().runScene(std::move(scene));
    }

    void TearDown() override
    {
        // The runner goes first, while the assets folder is still set and its files exist.
        runner_.reset();
        platform::setAssetsDir(previousAssets_);
        std::filesystem::remove_all(assets_);
    }

    platform::Stage& stage() { return platform::Stage::get(); }
    platform::HeadlessRunner& runner() { return *runner_; }
    platform::Scene& scene() { return *scene_; }
    void picture(const std::string& name, std::uint32_t w, std::uint32_t h)
    {
        writePngHeader(assets_ / name, w, h);
    }

    std::filesystem::path assets_;

private:
    std::string previousAssets_;
    std::unique_ptr<platform::HeadlessRunner> runner_;
    platform::Scene* scene_ = nullptr;
};

} // namespace testing_platform
