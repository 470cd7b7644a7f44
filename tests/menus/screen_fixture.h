#pragma once

#include "host/host.h"
#include "platform/core/audio.h"
#include "platform/core/menu.h"
#include "platform/core/stage.h"
#include "platform/core/storage.h"
#include "platform/headless/headless.h"
#include "screens/game/game_scene.h"
#include "screens/game/game_scene_probe.h"
#include "shell/fish_catalogue.h"
#include "shell/level_targets.h"
#include "shell/progress.h"
#include "shell/scaling.h"
#include "shell/session.h"
#include "shell/shared_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

// A run of the game from a clean start on the headless backend: sound and music on, the screen
// recorded as the splash records it, empty progress in memory and a private data folder.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        char pattern[] = "/tmp/shoal-menus-XXXXXX";
        dataDir = mkdtemp(pattern);
        platform::setWritableDir(dataDir + "/");
        setFixedSeed(20261223);
        recordScreen(640, 1136);
        setCurrentLevelNum(1);
    }

    void TearDown() override
    {
        clearFixedSeed();
        std::filesystem::remove_all(dataDir);
    }

    void show(std::unique_ptr<platform::Scene> scene)
    {
        platform::Stage::get().runScene(std::move(scene));
    }

    // The screen layer of the running scene, or null when another kind of screen runs.
    template <class T> T* screen() const
    {
        platform::Scene* scene = platform::Stage::get().runningScene();
        if (scene == nullptr || scene->children().empty()) {
            return nullptr;
        }
        return dynamic_cast<T*>(scene->children().front());
    }

    static int effectCount(const std::string& file)
    {
        const auto& log = platform::Stage::get().audio().log();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const auto& e) {
            return e.channel == platform::AudioEvent::Channel::Effect && e.file == file;
        }));
    }

    static int hostCallCount(const std::string& name)
    {
        const auto& log = host::callLog();
        return static_cast<int>(
            std::count_if(log.begin(), log.end(), [&](const auto& c) { return c.name == name; }));
    }

    // The middle of a node's box on screen, where a finger aims.
    static platform::Vec2 centreOf(const platform::Node* node)
    {
        const platform::Rect box = node->boundingBox();
        return {box.x + box.width / 2, box.y + box.height / 2};
    }

    // A touch down and up on the middle of a visible button, then one frame.
    void tapButton(const platform::Button* button)
    {
        ASSERT_TRUE(button->visibleInTree());
        const platform::Vec2 at =
            button->toWorld({button->contentSize().width / 2, button->contentSize().height / 2});
        runner.tap(at.x, at.y);
        runner.stepFrames(1);
    }

    platform::HeadlessRunner runner;
    std::string dataDir;
};

// The same on a game screen that has run for a second, on a level or in endless mode.
class GameScreenTest : public ScreenTest {
protected:
    void play(bool endless = false)
    {
        setEndlessMode(endless);
        show(GameScene::createScene());
        game = screen<GameScene>();
        ASSERT_NE(game, nullptr);
        runner.stepSeconds(1.0);
    }

    GameSceneProbe probe() { return GameSceneProbe(*game); }

    GameScene* game = nullptr;
};
