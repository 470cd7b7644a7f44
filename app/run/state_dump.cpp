#include "app/run/state_dump.h"

#include "host/host.h"
#include "platform/core/stage.h"
#include "screens/game/game_scene.h"
#include "screens/menus/level_select.h"
#include "screens/menus/main_menu.h"
#include "screens/menus/splash.h"
#include "shell/fish_catalogue.h"
#include "shell/level_targets.h"
#include "shell/progress.h"
#include "shell/scaling.h"
#include "shell/shared_state.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace shoal {
namespace {

bool shown(const platform::Node* n)
{
    return n && n->visibleInTree();
}

using NamedNodes = std::vector<std::pair<std::string, const platform::Node*>>;

void addOptionsHost(NamedNodes& out, const OptionsHost& h)
{
    out.insert(out.end(), {{"crabSprite", h.crabSprite},
                           {"optionsMenu", h.optionsMenu},
                           {"optionsBackPlate", h.optionsBackPlate},
                           {"soundOnButton", h.soundOnButton},
                           {"soundOffButton", h.soundOffButton},
                           {"musicOnButton", h.musicOnButton},
                           {"musicOffButton", h.musicOffButton},
                           {"helpButton", h.helpButton},
                           {"helpMask", h.helpMask}});
    for (std::size_t i = 0; i < h.howToPlayPages.size(); ++i)
        out.emplace_back("howToPlayPages[" + std::to_string(i) + "]", h.howToPlayPages[i]);
    out.insert(out.end(), {{"helpCloseButton", h.helpCloseButton},
                           {"helpPrevButton", h.helpPrevButton},
                           {"helpNextButton", h.helpNextButton}});
}

NamedNodes gameMembers(const GameScene& g)
{
    NamedNodes out = {{"seaDecor", g.seaDecor},
                      {"boardMask", g.boardMask},
                      {"pauseMask", g.pauseMask},
                      {"gameOverMask", g.gameOverMask},
                      {"selectFrame", g.selectFrame},
                      {"delayNode", g.delayNode},
                      {"serviceMenu", g.serviceMenu},
                      {"buttonMenu", g.buttonMenu},
                      {"pauseButton", g.pauseButton},
                      {"resumeButton", g.resumeButton},
                      {"replayButton", g.replayButton},
                      {"homeButton", g.homeButton},
                      {"leaderboardButton", g.leaderboardButton},
                      {"rateButton", g.rateButton},
                      {"scoreBarFrame", g.scoreBarFrame},
                      {"scoreBar", g.scoreBar},
                      {"timeBarFrame", g.timeBarFrame},
                      {"timeBar", g.timeBar},
                      {"scoreBoard", g.scoreBoard},
                      {"scoreLabel", g.scoreLabel},
                      {"scoreMarker", g.scoreMarker},
                      {"goodSprite", g.goodSprite},
                      {"greatSprite", g.greatSprite},
                      {"excellentSprite", g.excellentSprite},
                      {"noMovesNotice", g.noMovesNotice},
                      {"levelTitle", g.levelTitle},
                      {"levelTensDigit", g.levelTensDigit},
                      {"levelUnitsDigit", g.levelUnitsDigit}};
    addOptionsHost(out, g);
    return out;
}

NamedNodes mainMenuMembers(const MainMenu& m)
{
    NamedNodes out = {{"playButton", m.playButton},
                      {"endlessButton", m.endlessButton},
                      {"levelsButton", m.levelsButton},
                      {"modeMask", m.modeMask},
                      {"titleSprite", m.titleSprite}};
    addOptionsHost(out, m);
    return out;
}

NamedNodes levelSelectMembers(const LevelSelect& s)
{
    NamedNodes out = {{"pageDot", s.pageDot},
                      {"backButton", s.backButton},
                      {"forwardButton", s.forwardButton},
                      {"mainMenuButton", s.mainMenuButton}};
    auto list = [&](const char* name, const std::vector<platform::Sprite*>& nodes) {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            out.emplace_back(std::string(name) + "[" + std::to_string(i) + "]", nodes[i]);
    };
    list("levelTiles", s.levelTiles);
    list("lockSprites", s.lockSprites);
    list("leftSkulls", s.leftSkulls);
    list("centerSkulls", s.centerSkulls);
    list("rightSkulls", s.rightSkulls);
    return out;
}

Json pictureOf(const platform::Sprite* s)
{
    return s ? Json(s->pictureName()) : Json();
}

Json gameSection(const GameScene& g)
{
    auto o = Json::object();
    o.set("curLevel", g.curLevel);
    o.set("score", g.score);
    o.set("displayScore", g.displayScore);
    o.set("scoreLabel", g.scoreLabel ? Json(g.scoreLabel->text()) : Json());
    o.set("levelElapsed", g.levelElapsed);
    o.set("timeBarPercent", g.timeBar ? Json(g.timeBar->percentage()) : Json());
    o.set("scoreBarPercent", g.scoreBar ? Json(g.scoreBar->percentage()) : Json());
    o.set("inputEnabled", g.inputEnabled);
    o.set("pieceSelected", g.pieceSelected);
    o.set("pinataSelected", g.pinataSelected);
    o.set("specialBusy", g.specialBusy);
    o.set("reshuffling", g.reshuffling);
    o.set("dialogShown", g.dialogShown);
    o.set("selectedIndex", g.selectedIndex);
    o.set("targetIndex", g.targetIndex);
    o.set("cascadeDepth", g.cascadeDepth);
    auto fish = Json::array();
    for (const auto& name : g_fishResetAry)
        fish.push(name);
    o.set("fishSet", std::move(fish));
    auto cells = Json::array();
    for (const BALL_INFO& c : g.cells) {
        auto cell = Json::object();
        cell.set("color", c.color);
        cell.set("kind", c.kind);
        cell.set("locked", c.locked);
        cells.push(std::move(cell));
    }
    o.set("cells", std::move(cells));
    o.set("levelDigits", Json::array({pictureOf(g.levelTensDigit), pictureOf(g.levelUnitsDigit)}));
    o.set("optionsOpen", g.optionsOpen);
    o.set("howToPlayPage", g.howToPlayPage);
    // Beyond the fixed list: what a reader of a balance run or a bug report asks next.
    o.set("scoreBarFrozen", g.scoreBarFrozen);
    o.set("levelTarget", getCurLevelScore(g.curLevel));
    o.set("levelTime", getCurLevelTime(g.curLevel));
    int flyOuts = 0;
    for (const platform::Node* child : g.children())
        if (child->tag() == 100)
            ++flyOuts;
    o.set("flyOuts", flyOuts);
    return o;
}

Json levelSelectSection(const LevelSelect& s)
{
    auto o = Json::object();
    o.set("currentPage", s.currentPage);
    auto tiles = Json::array();
    auto at = [](const std::vector<platform::Sprite*>& v, int k) -> const platform::Node* {
        return k < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(k)] : nullptr;
    };
    for (int k = 0; k < LevelSelect::kTilesPerPage; ++k) {
        auto t = Json::object();
        t.set("level", LevelSelect::kTilesPerPage * s.currentPage + k + 1);
        t.set("tile", shown(at(s.levelTiles, k)));
        t.set("lock", shown(at(s.lockSprites, k)));
        t.set("skulls", Json::array({shown(at(s.leftSkulls, k)), shown(at(s.centerSkulls, k)),
                                     shown(at(s.rightSkulls, k))}));
        tiles.push(std::move(t));
    }
    o.set("tiles", std::move(tiles));
    return o;
}

const char* channelName(platform::AudioEvent::Channel c)
{
    return c == platform::AudioEvent::Channel::Effect ? "effect" : "music";
}

const char* opName(platform::AudioEvent::Op op)
{
    return op == platform::AudioEvent::Op::Play ? "play" : "stop";
}

} // namespace

platform::Node* runningLayer()
{
    platform::Scene* scene = platform::Stage::get().runningScene();
    if (!scene)
        return nullptr;
    const auto children = scene->children();
    return children.empty() ? nullptr : children.front();
}

GameScene* runningGame()
{
    return dynamic_cast<GameScene*>(runningLayer());
}

std::string runningScreenName()
{
    platform::Scene* scene = platform::Stage::get().runningScene();
    if (!scene)
        return "none";
    platform::Node* layer = runningLayer();
    if (dynamic_cast<GameScene*>(layer))
        return "GameScene";
    if (dynamic_cast<MainMenu*>(layer))
        return "MainMenu";
    if (dynamic_cast<LevelSelect*>(layer))
        return "LevelSelect";
    if (dynamic_cast<Splash*>(layer))
        return "Splash";
    return "unknown";
}

Json stateDump()
{
    platform::Stage& stage = platform::Stage::get();
    auto root = Json::object();
    root.set("time", stage.time());
    root.set("frame", stage.frame());
    root.set("screen", runningScreenName());

    auto shared = Json::object();
    shared.set("sound", isSoundOn());
    shared.set("music", isMusicOn());
    shared.set("paused", isGamePause());
    shared.set("endless", isEndlessMode());
    shared.set("currentLevel", getCurrentLevelNum());
    shared.set("screenSize", Json::array({getScreenWidth(), getScreenHeight()}));
    shared.set("scale", Json::array({getScaleValX(), getScaleValY()}));
    root.set("shared", std::move(shared));

    auto progress = Json::array();
    const LEVEL_INFO* info = getLevelInfo();
    for (int i = 0; i < kLevelCount; ++i) {
        auto r = Json::object();
        r.set("rating", info[i].rating);
        r.set("unlocked", static_cast<int>(info[i].unlocked));
        r.set("levelScore", info[i].levelScore);
        progress.push(std::move(r));
    }
    root.set("progress", std::move(progress));

    auto audio = Json::array();
    for (const platform::AudioEvent& e : stage.audio().log()) {
        auto a = Json::object();
        a.set("time", e.time);
        a.set("channel", channelName(e.channel));
        a.set("op", opName(e.op));
        a.set("file", e.file);
        a.set("loop", e.loop);
        audio.push(std::move(a));
    }
    root.set("audio", std::move(audio));

    auto hostCalls = Json::array();
    for (const host::HostCall& c : host::callLog()) {
        auto h = Json::object();
        h.set("time", c.time);
        h.set("name", c.name);
        if (c.arg)
            h.set("arg", *c.arg);
        hostCalls.push(std::move(h));
    }
    root.set("host", std::move(hostCalls));

    platform::Node* layer = runningLayer();
    NamedNodes members;
    if (auto* g = dynamic_cast<GameScene*>(layer))
        members = gameMembers(*g);
    else if (auto* m = dynamic_cast<MainMenu*>(layer))
        members = mainMenuMembers(*m);
    else if (auto* s = dynamic_cast<LevelSelect*>(layer))
        members = levelSelectMembers(*s);
    else if (auto* sp = dynamic_cast<Splash*>(layer))
        members = {{"markSprite", sp->markSprite}};
    auto visible = Json::array();
    auto places = Json::object();
    for (const auto& [name, node] : members) {
        if (!shown(node))
            continue;
        visible.push(name);
        const platform::Rect box =
            node->parent() ? node->parent()->nodeToWorld().applyToRect(node->boundingBox())
                           : node->boundingBox();
        places.set(name, Json::array({box.x + box.width / 2, box.y + box.height / 2}));
    }
    root.set("visible", std::move(visible));
    // Where each of them is on screen (the centre of its box), for whoever writes a script.
    root.set("places", std::move(places));

    if (auto* g = dynamic_cast<GameScene*>(layer)) {
        root.set("game", gameSection(*g));
    } else if (auto* m = dynamic_cast<MainMenu*>(layer)) {
        auto o = Json::object();
        o.set("optionsOpen", m->optionsOpen);
        o.set("howToPlayPage", m->howToPlayPage);
        root.set("mainMenu", std::move(o));
    } else if (auto* s = dynamic_cast<LevelSelect*>(layer)) {
        root.set("levelSelect", levelSelectSection(*s));
    } else if (auto* sp = dynamic_cast<Splash*>(layer)) {
        auto o = Json::object();
        o.set("elapsedTime", sp->elapsedTime);
        root.set("splash", std::move(o));
    }
    return root;
}

bool writeStateDump(const std::string& path)
{
    const std::string text = stateDump().dump();
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace shoal
