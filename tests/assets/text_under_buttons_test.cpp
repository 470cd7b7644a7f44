// Words that a button hides teach nothing. Each screen that lays buttons over a picture with
// lettering is run headless at the game's own places; the picture's text layer (its lettering
// alone, written by the generator beside the pack) is then mapped onto the screen pixel by
// pixel and must not meet the rectangle of any button drawn over it.

#include "../menus/screen_fixture.h"

#include "platform/core/draw_list.h"
#include "platform/core/menu.h"
#include "screens/game/game_scene.h"
#include "screens/game/game_scene_probe.h"
#include "screens/menus/main_menu.h"
#include "tests/sdl/png_surface.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kTextLayers = SHOAL_TEXT_LAYERS_DIR;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface loadRgba(const fs::path& path)
{
    Surface raw(probe::loadPicture(path.string()));
    if (!raw)
        return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

Uint8 alphaAt(const SDL_Surface* s, int x, int y)
{
    return static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3];
}

// Antialiased edges of a glyph may brush a button; solid lettering may not.
constexpr Uint8 kOpaque = 96;

struct Overlap {
    std::string language;
    std::string picture;
    std::string button;
    int pixels = 0;
};

// A picture to check on screen: its text layer, or with `whole` every opaque pixel of it.
struct Checked {
    std::string name;
    bool whole = false;
};

// A language's own copy of a picture (or of its text layer) when it has one, else the English.
fs::path inLanguage(const fs::path& dir, const std::string& language, const std::string& name)
{
    if (!language.empty()) {
        fs::path own = dir / "lang" / language / name;
        if (fs::exists(own))
            return own;
    }
    return dir / name;
}

// English ("") and every language of the pack: the buttons stand where they do in English,
// since a translated picture has the English one's size.
std::vector<std::string> packLanguages()
{
    std::vector<std::string> out = {""};
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(SHOAL_ASSETS_DIR) / "lang", ec))
        if (entry.is_directory())
            out.push_back(entry.path().filename().string());
    std::sort(out.begin() + 1, out.end());
    return out;
}

// What is on screen now: each checked picture drawn, against every button drawn after it.
std::vector<Overlap> textUnderButtons(const platform::DrawList& list,
                                      const std::vector<Checked>& checked,
                                      const std::string& language, int& picturesSeen)
{
    std::vector<Overlap> found;
    const auto& items = list.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const platform::DrawItem& item = items[i];
        if (item.kind != platform::DrawItem::Kind::Sprite ||
            dynamic_cast<const platform::Button*>(item.node) != nullptr)
            continue;
        const std::string& name = item.label();
        const auto want = std::find_if(checked.begin(), checked.end(),
                                       [&](const Checked& c) { return c.name == name; });
        if (want == checked.end())
            continue;
        const fs::path layerPath =
            inLanguage(want->whole ? fs::path(SHOAL_ASSETS_DIR) : kTextLayers, language, name);
        Surface layer = loadRgba(layerPath);
        if (!layer) {
            ADD_FAILURE() << "cannot read " << layerPath;
            continue;
        }
        ++picturesSeen;
        // The layer is drawn at the picture's size; the sprite shows `source` of it.
        EXPECT_EQ(layer->w, static_cast<int>(item.source.width)) << name;
        EXPECT_EQ(layer->h, static_cast<int>(item.source.height)) << name;
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const auto* button = dynamic_cast<const platform::Button*>(items[j].node);
            if (button == nullptr)
                continue;
            const platform::Rect box = items[j].worldRect;
            Overlap hit{language, name, items[j].label(), 0};
            for (int y = 0; y < layer->h; ++y)
                for (int x = 0; x < layer->w; ++x) {
                    if (alphaAt(layer.get(), x, y) < kOpaque)
                        continue;
                    // Pixel rows run down from the top; the node's own y runs up.
                    const platform::Vec2 at =
                        item.world.apply({static_cast<float>(x) + 0.5f,
                                          item.source.height - static_cast<float>(y) - 0.5f});
                    if (box.contains(at))
                        ++hit.pixels;
                }
            if (hit.pixels > 0)
                found.push_back(hit);
        }
    }
    return found;
}

std::string describe(const std::vector<Overlap>& overlaps)
{
    std::ostringstream out;
    for (const Overlap& o : overlaps)
        out << "\n  " << o.pixels << " pixels of " << (o.language.empty() ? "" : o.language + " ")
            << o.picture << " under " << o.button;
    return out.str();
}

class TextUnderButtons : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The places depend on the pictures' sizes: take them from the pack itself.
        platform::setAssetsDir(std::string(SHOAL_ASSETS_DIR) + "/");
    }

    void expectClear(const std::string& screenName, const std::vector<Checked>& checked)
    {
        for (const std::string& language : packLanguages()) {
            int seen = 0;
            const auto overlaps = textUnderButtons(runner.drawList(), checked, language, seen);
            EXPECT_EQ(seen, static_cast<int>(checked.size()))
                << screenName << " " << language << ": pictures on screen";
            EXPECT_TRUE(overlaps.empty()) << screenName << ":" << describe(overlaps);
        }
    }
};

TEST_F(TextUnderButtons, HelpPagesKeepTheirWordsClearOfTheirButtons)
{
    show(MainMenu::createScene());
    auto* menu = screen<MainMenu>();
    ASSERT_NE(menu, nullptr);
    menu->options()->actHelp(nullptr);
    for (int page = 1; page <= 5; ++page) {
        if (page > 1)
            menu->options()->actNext(nullptr);
        runner.stepFrames(1);
        char name[32];
        std::snprintf(name, sizeof name, "Howtoplay_%02d_02.png", page);
        expectClear(name, {{name}});
    }
}

// After Play the title stands above the two mode buttons: none of its art, lettering or not,
// may lie under them.
TEST_F(TextUnderButtons, TitleStandsClearOfTheModeButtons)
{
    show(MainMenu::createScene());
    auto* menu = screen<MainMenu>();
    ASSERT_NE(menu, nullptr);
    menu->actPlay(nullptr);
    runner.stepFrames(1);
    expectClear("main menu after Play", {{"img_title.png", true}});
}

TEST_F(TextUnderButtons, PauseAndGameOverCaptionsStayOffTheirButtons)
{
    setEndlessMode(false);
    show(GameScene::createScene());
    auto* game = screen<GameScene>();
    ASSERT_NE(game, nullptr);
    runner.stepSeconds(1.5);
    game->actPause(nullptr);
    runner.stepFrames(1);
    expectClear("pause", {{"gamemask.png"}});
    game->actResume(nullptr);
    GameSceneProbe(*game).gameOver();
    runner.stepFrames(1);
    expectClear("game over", {{"gamemask1.png"}});
}

// With enough levels played for a second page, every button of the panel is up.
TEST_F(TextUnderButtons, LeaderboardPanelKeepsItsWordsClearOfItsButtons)
{
    for (int i = 0; i < 40; ++i)
        g_level_info()[i] = LEVEL_INFO{2, 1, 500};
    setEndlessMode(false);
    show(GameScene::createScene());
    auto* game = screen<GameScene>();
    ASSERT_NE(game, nullptr);
    game->openLeaderboard();
    ASSERT_TRUE(GameSceneProbe(*game).leaderboard()->nextButton->visible());
    runner.stepFrames(1);
    expectClear("leaderboard", {{"leaderboard_panel.png"}});
}

} // namespace
