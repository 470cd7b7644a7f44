/*
 * Builds a JSON snapshot of the running game and turns it into text for a file. stateDump() writes
 * the sections that hold on any screen, then finds the running layer and uses dynamic_cast to
 * learn which screen it is. That choice yields a list of named node pointers, from which the
 * visible, places and boxes sections are all derived, so a name means the same node in each. The
 * pointers are borrowed from the scene and may be null, so the lists are built, filtered and
 * dropped within one dump. A new screen has to be added to the name, member and section lookups
 * alike.
 */
#include "app/run/state_dump.h"

#include "platform/core/storage.h"

#include "host/host.h"
#include "platform/core/stage.h"
#include "platform/core/storage.h"
#include "screens/game/game_scene.h"
#include "screens/game/game_scene_probe.h"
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

// A null member counts as not shown. Callers rely on this twice: they pass pointers unchecked, and
// they dereference a node once this has returned true.
bool shown(const platform::Node* n)
{
    return n && n->visibleInTree();
}

using NamedNodes = std::vector<std::pair<std::string, const platform::Node*>>;

// Appends the overlay's nodes after the screen's own. The game and the main menu both use it, so
// the overlay's members carry the same names on either screen.
void addOptions(NamedNodes& out, const OptionsOverlay& options)
{
    const OverlayState& o = options.state();
    out.insert(out.end(), {{"crabSprite", o.crabSprite},
                           {"optionsMenu", o.optionsMenu},
                           {"optionsBackPlate", o.optionsBackPlate},
                           {"soundOnButton", o.soundOnButton},
                           {"soundOffButton", o.soundOffButton},
                           {"musicOnButton", o.musicOnButton},
                           {"musicOffButton", o.musicOffButton},
                           {"helpButton", o.helpButton},
                           {"helpMask", o.helpMask}});
    // The pages sit between helpMask and helpCloseButton in the dump's order, which is why the
    // fixed names are inserted in two halves around this loop.
    for (std::size_t i = 0; i < o.howToPlayPages.size(); ++i)
        out.emplace_back("howToPlayPages[" + std::to_string(i) + "]", o.howToPlayPages[i]);
    out.insert(out.end(), {{"helpCloseButton", o.helpCloseButton},
                           {"helpPrevButton", o.helpPrevButton},
                           {"helpNextButton", o.helpNextButton}});
}

// Copies the pointers as they stand, null ones included; filtering is left to shown(). The strings
// become names and keys in the dump, so renaming one changes what readers of the dump see. The
// scene must already have its options overlay, since that pointer is dereferenced here.
NamedNodes gameMembers(const GameScene& g)
{
    const ScreenNodes& nodes = GameSceneReader(g).nodes();
    NamedNodes out = {{"seaDecor", nodes.seaDecor},
                      {"boardMask", nodes.boardMask},
                      {"pauseMask", nodes.pauseMask},
                      {"gameOverMask", nodes.gameOverMask},
                      {"selectFrame", nodes.selectFrame},
                      {"delayNode", nodes.delayNode},
                      {"serviceMenu", nodes.serviceMenu},
                      {"buttonMenu", nodes.buttonMenu},
                      {"pauseButton", nodes.pauseButton},
                      {"resumeButton", nodes.resumeButton},
                      {"replayButton", nodes.replayButton},
                      {"homeButton", nodes.homeButton},
                      {"leaderboardButton", nodes.leaderboardButton},
                      {"rateButton", nodes.rateButton},
                      {"scoreBarFrame", nodes.scoreBarFrame},
                      {"scoreBar", nodes.scoreBar},
                      {"timeBarFrame", nodes.timeBarFrame},
                      {"timeBar", nodes.timeBar},
                      {"scoreBoard", nodes.scoreBoard},
                      {"scoreLabel", nodes.scoreLabel},
                      {"scoreMarker", nodes.scoreMarker},
                      {"goodSprite", nodes.goodSprite},
                      {"greatSprite", nodes.greatSprite},
                      {"excellentSprite", nodes.excellentSprite},
                      {"noMovesNotice", nodes.noMovesNotice},
                      {"levelTitle", nodes.levelTitle},
                      {"levelTensDigit", nodes.levelTensDigit},
                      {"levelUnitsDigit", nodes.levelUnitsDigit}};
    addOptions(out, *g.options());
    return out;
}

NamedNodes mainMenuMembers(const MainMenu& m)
{
    NamedNodes out = {{"playButton", screenState(m).playButton},
                      {"endlessButton", screenState(m).endlessButton},
                      {"levelsButton", screenState(m).levelsButton},
                      {"modeMask", screenState(m).modeMask},
                      {"titleSprite", screenState(m).titleSprite}};
    addOptions(out, *m.options());
    return out;
}

NamedNodes levelSelectMembers(const LevelSelect& s)
{
    NamedNodes out = {{"pageDot", screenState(s).pageDot},
                      {"backButton", screenState(s).backButton},
                      {"forwardButton", screenState(s).forwardButton},
                      {"mainMenuButton", screenState(s).mainMenuButton}};
    // Numbers the entries from 0 by their place in the vector, so the third lock is
    // "lockSprites[2]". Hidden or null entries are dropped only later, so the ones that remain
    // keep their numbers.
    auto list = [&](const char* name, const std::vector<platform::Sprite*>& nodes) {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            out.emplace_back(std::string(name) + "[" + std::to_string(i) + "]", nodes[i]);
    };
    list("levelTiles", screenState(s).levelTiles);
    list("lockSprites", screenState(s).lockSprites);
    list("leftSkulls", screenState(s).leftSkulls);
    list("centerSkulls", screenState(s).centerSkulls);
    list("rightSkulls", screenState(s).rightSkulls);
    return out;
}

// A missing sprite becomes a JSON null instead of being left out, so levelDigits has two entries,
// tens first, even when a digit has no sprite.
Json pictureOf(const platform::Sprite* s)
{
    return s ? Json(s->pictureName()) : Json();
}

Json gameSection(const GameScene& g)
{
    const GestureState& gesture = GameSceneReader(g).gesture();
    const LevelState& level = GameSceneReader(g).level();
    const MatchState& match = GameSceneReader(g).match();
    const ScreenNodes& nodes = GameSceneReader(g).nodes();
    auto o = Json::object();
    o["curLevel"] = match.curLevel;
    o["score"] = match.score;
    o["displayScore"] = match.displayScore;
    // Null here means there is no label at all, which a reader can tell from a label whose text is
    // empty. The two bar percentages below follow the same rule.
    o["scoreLabel"] = nodes.scoreLabel ? Json(nodes.scoreLabel->text()) : Json();
    o["levelElapsed"] = dumpReal(match.levelElapsed);
    o["timeBarPercent"] = nodes.timeBar ? Json(dumpReal(nodes.timeBar->percentage())) : Json();
    o["scoreBarPercent"] = nodes.scoreBar ? Json(dumpReal(nodes.scoreBar->percentage())) : Json();
    o["inputEnabled"] = match.inputEnabled;
    o["pieceSelected"] = gesture.pieceSelected;
    o["pinataSelected"] = gesture.pinataSelected;
    o["specialBusy"] = match.specialBusy;
    o["reshuffling"] = match.reshuffling;
    o["dialogShown"] = gesture.dialogShown;
    o["selectedIndex"] = gesture.selectedIndex;
    o["targetIndex"] = gesture.targetIndex;
    o["cascadeDepth"] = match.cascadeDepth;
    auto fish = Json::array();
    for (const auto& name : g_fishResetAry())
        fish.push_back(name);
    o["fishSet"] = std::move(fish);
    // Cells are written in the order of match.cells, so an entry's position in the array is its
    // index there.
    auto cells = Json::array();
    for (const BALL_INFO& c : match.cells) {
        auto cell = Json::object();
        cell["color"] = c.color;
        cell["kind"] = c.kind;
        cell["locked"] = c.locked;
        cells.push_back(std::move(cell));
    }
    o["cells"] = std::move(cells);
    o["levelDigits"] =
        Json::array({pictureOf(nodes.levelTensDigit), pictureOf(nodes.levelUnitsDigit)});
    o["optionsOpen"] = g.options()->state().optionsOpen;
    o["howToPlayPage"] = g.options()->state().howToPlayPage;
    // Beyond the fixed list: what a reader of a balance run or a bug report asks next.
    o["scoreBarFrozen"] = level.scoreBarFrozen;
    // Target and time are looked up from the match's own level, not from the shared current level
    // that sharedSection() reports, so they belong to the same match as the score above.
    o["levelTarget"] = getCurLevelScore(match.curLevel);
    o["levelTime"] = dumpReal(getCurLevelTime(match.curLevel));
    // Counts direct children of the scene that carry this tag; a tagged node deeper in the tree is
    // not counted.
    int flyOuts = 0;
    for (const platform::Node* child : g.children())
        if (child->tag() == 100)
            ++flyOuts;
    o["flyOuts"] = flyOuts;
    const HintState& hint = GameSceneReader(g).hint();
    o["hintsShown"] = hint.shown;
    // A negative first index means no hint is showing and gives null. Otherwise both cells are
    // written, so first 12 and second 13 give [12, 13].
    o["hint"] = hint.first < 0 ? Json(nullptr) : Json::array({hint.first, hint.second});
    return o;
}

Json levelSelectSection(const LevelSelect& s)
{
    auto o = Json::object();
    o["currentPage"] = screenState(s).currentPage;
    auto tiles = Json::array();
    // An index past the end of a list gives null, which shown() turns into false. The lists may
    // therefore be shorter than a page, and the section still has kTilesPerPage entries.
    auto at = [](const std::vector<platform::Sprite*>& v, int k) -> const platform::Node* {
        return k < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(k)] : nullptr;
    };
    for (int k = 0; k < LevelSelect::kTilesPerPage; ++k) {
        auto t = Json::object();
        // Pages and tiles count from 0 but levels from 1. The first tile of page 0 is level 1, and
        // the first tile of page 2 is level 2 * kTilesPerPage + 1.
        t["level"] = LevelSelect::kTilesPerPage * screenState(s).currentPage + k + 1;
        t["tile"] = shown(at(screenState(s).levelTiles, k));
        t["lock"] = shown(at(screenState(s).lockSprites, k));
        t["skulls"] = Json::array({shown(at(screenState(s).leftSkulls, k)),
                                   shown(at(screenState(s).centerSkulls, k)),
                                   shown(at(screenState(s).rightSkulls, k))});
        tiles.push_back(std::move(t));
    }
    o["tiles"] = std::move(tiles);
    return o;
}

// Any channel other than Effect is reported as music, and opName() likewise reports any operation
// other than Play as stop. A new enumerator would need its own case in these two.
const char* channelName(platform::AudioEvent::Channel c)
{
    return c == platform::AudioEvent::Channel::Effect ? "effect" : "music";
}

const char* opName(platform::AudioEvent::Op op)
{
    return op == platform::AudioEvent::Op::Play ? "play" : "stop";
}

Json sharedSection()
{
    auto shared = Json::object();
    shared["sound"] = isSoundOn();
    shared["music"] = isMusicOn();
    shared["paused"] = isGamePause();
    shared["endless"] = isEndlessMode();
    shared["currentLevel"] = getCurrentLevelNum();
    shared["screenSize"] = Json::array({getScreenWidth(), getScreenHeight()});
    shared["scale"] = Json::array({dumpReal(getScaleValX()), dumpReal(getScaleValY())});
    return shared;
}

// Entry 0 is level 1, matching playGame(), which reads a level's record at level - 1. All
// kLevelCount records are written, locked levels too.
Json progressSection()
{
    auto progress = Json::array();
    const LEVEL_INFO* info = getLevelInfo();
    for (int i = 0; i < kLevelCount; ++i) {
        auto r = Json::object();
        r["rating"] = info[i].rating;
        r["unlocked"] = static_cast<int>(info[i].unlocked);
        r["levelScore"] = info[i].levelScore;
        progress.push_back(std::move(r));
    }
    return progress;
}

Json audioSection(const std::vector<platform::AudioEvent>& log)
{
    auto audio = Json::array();
    for (const platform::AudioEvent& e : log) {
        auto a = Json::object();
        a["time"] = e.time;
        a["channel"] = channelName(e.channel);
        a["op"] = opName(e.op);
        a["file"] = e.file;
        a["loop"] = e.loop;
        audio.push_back(std::move(a));
    }
    return audio;
}

// Shows just the calls still in the log. playGame() empties that log after each frame, so how far
// back this section reaches depends on who drives the frames.
Json hostSection(const std::vector<host::HostCall>& log)
{
    auto calls = Json::array();
    for (const host::HostCall& c : log) {
        auto h = Json::object();
        h["time"] = c.time;
        h["name"] = c.name;
        // The key is left out when a call had no argument, so an absent argument can be told from
        // an empty one.
        if (c.arg)
            h["arg"] = *c.arg;
        calls.push_back(std::move(h));
    }
    return calls;
}

// The members of the running screen that the dump names, in its order.
NamedNodes membersOf(platform::Node* layer)
{
    // A dynamic_cast of a null pointer gives null, so with no running layer all the tests fail and
    // the list comes back empty. The same holds in laterMembersOf() and addScreenSection().
    if (auto* g = dynamic_cast<GameScene*>(layer))
        return gameMembers(*g);
    if (auto* m = dynamic_cast<MainMenu*>(layer))
        return mainMenuMembers(*m);
    if (auto* s = dynamic_cast<LevelSelect*>(layer))
        return levelSelectMembers(*s);
    if (auto* sp = dynamic_cast<Splash*>(layer))
        return {{"markSprite", screenState(sp).markSprite}};
    return {};
}

Json visibleSection(const NamedNodes& members)
{
    auto visible = Json::array();
    for (const auto& [name, node] : members)
        if (shown(node))
            visible.push_back(name);
    return visible;
}

// The bounding box is in the parent's coordinates, so it goes through the parent's transform;
// using the node's own would apply its position twice. A node without a parent has nothing above
// it to convert through, and its box is used as it is.
platform::Rect screenBox(const platform::Node& node)
{
    return node.parent() ? node.parent()->nodeToWorld().applyToRect(node.boundingBox())
                         : node.boundingBox();
}

// Members that are null or hidden get no key at all, so a missing name means the node is not on
// show. A box at (100, 200) that is 40 wide and 60 high gives [120, 230].
Json placesSection(const NamedNodes& members)
{
    auto places = Json::object();
    for (const auto& [name, node] : members) {
        if (!shown(node))
            continue;
        const platform::Rect box = screenBox(*node);
        places[name] =
            Json::array({dumpReal(box.x + box.width / 2), dumpReal(box.y + box.height / 2)});
    }
    return places;
}

// Members that came after the fixed `visible` lists: named in `boxes` only, so that the lists
// readers already compare stay as they were.
NamedNodes laterMembersOf(platform::Node* layer)
{
    if (auto* g = dynamic_cast<GameScene*>(layer)) {
        const ScreenNodes& nodes = GameSceneReader(*g).nodes();
        return {{"targetLabel", nodes.targetLabel},
                {"timeLabel", nodes.timeLabel},
                {"gameOverLabel", nodes.gameOverLabel},
                {"levelBanner", nodes.levelBanner}};
    }
    if (auto* s = dynamic_cast<LevelSelect*>(layer)) {
        NamedNodes out;
        for (std::size_t i = 0; i < screenState(s).tileNumbers.size(); ++i)
            out.emplace_back("tileNumbers[" + std::to_string(i) + "]",
                             screenState(s).tileNumbers[i]);
        for (std::size_t i = 0; i < screenState(s).lockNumbers.size(); ++i)
            out.emplace_back("lockNumbers[" + std::to_string(i) + "]",
                             screenState(s).lockNumbers[i]);
        return out;
    }
    return {};
}

// The order is x, y, width, height. Here x and y are the box's corner, unlike the centre that
// placesSection() writes for the same node.
Json boxJson(const platform::Rect& box)
{
    return Json::array(
        {dumpReal(box.x), dumpReal(box.y), dumpReal(box.width), dumpReal(box.height)});
}

// The board's entry is written whenever the game screen runs, without a visibility test, because
// it is an area and not a node. The other entries pass through shown() first.
Json boxesSection(platform::Node* layer, const NamedNodes& members)
{
    auto boxes = Json::object();
    // The cells' area, which no single member covers.
    if (auto* g = dynamic_cast<GameScene*>(layer))
        boxes["board"] = boxJson(g->boardBox());
    // The later members are joined to a copy, so the caller's list stays as it was. Their names
    // must differ from the earlier ones, since all become keys of one object.
    NamedNodes all = members;
    const NamedNodes later = laterMembersOf(layer);
    all.insert(all.end(), later.begin(), later.end());
    for (const auto& [name, node] : all)
        if (shown(node))
            boxes[name] = boxJson(screenBox(*node));
    return boxes;
}

// The running screen's own section, named after it.
void addScreenSection(platform::Node* layer, Json& root)
{
    // At most one of these keys is added, so its presence tells a reader which details to expect.
    // On an unrecognised screen, or with no scene, none is added.
    if (auto* g = dynamic_cast<GameScene*>(layer)) {
        root["game"] = gameSection(*g);
    } else if (auto* m = dynamic_cast<MainMenu*>(layer)) {
        auto o = Json::object();
        o["optionsOpen"] = m->options()->state().optionsOpen;
        o["howToPlayPage"] = m->options()->state().howToPlayPage;
        root["mainMenu"] = std::move(o);
    } else if (auto* s = dynamic_cast<LevelSelect*>(layer)) {
        root["levelSelect"] = levelSelectSection(*s);
    } else if (auto* sp = dynamic_cast<Splash*>(layer)) {
        auto o = Json::object();
        o["elapsedTime"] = dumpReal(screenState(sp).elapsedTime);
        root["splash"] = std::move(o);
    }
}

} // namespace

// The screen's layer is taken to be the scene's first child. Returns null when no scene runs or
// the scene is empty. The scene keeps the node, so the pointer should be fetched again after a
// frame that may have changed scenes.
platform::Node* runningLayer()
{
    platform::Scene* scene = platform::Stage::get().runningScene();
    if (!scene)
        return nullptr;
    const auto children = scene->children();
    return children.empty() ? nullptr : children.front();
}

// Null on any screen but the game. ScriptPlayer depends on that to skip a hint and to work out
// cell centres from the screen size, and playGame() asks again after each frame because a bot may
// have left the game.
GameScene* runningGame()
{
    return dynamic_cast<GameScene*>(runningLayer());
}

// "none" means there is no scene at all, while "unknown" means a scene is running whose first
// child is missing or is not one of the four screens tested here.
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

// Reads the stage as it stands at the call, so time, frame and node positions belong to one moment
// as long as no frame is stepped meanwhile.
Json stateDump()
{
    platform::Stage& stage = platform::Stage::get();
    auto root = Json::object();
    root["time"] = stage.time();
    root["frame"] = stage.frame();
    root["screen"] = runningScreenName();
    root["shared"] = sharedSection();
    root["progress"] = progressSection();
    root["audio"] = audioSection(stage.audio().log());
    root["host"] = hostSection(host::callLog());

    // The layer is looked up once and its member list built once, so the sections below describe
    // the same screen and the same nodes.
    platform::Node* layer = runningLayer();
    const NamedNodes members = membersOf(layer);
    root["visible"] = visibleSection(members);
    // Where each of them is on screen (the centre of its box), for whoever writes a script.
    root["places"] = placesSection(members);
    // And the whole box of each, for checks of the layout at any size.
    root["boxes"] = boxesSection(layer, members);
    addScreenSection(layer, root);
    return root;
}

bool writeStateDump(const std::string& path)
{
    // The text is complete before the file is opened, because opening with "w" empties a file that
    // is already there.
    const std::string text = formatDump(stateDump());
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands on the left so that it runs even after a short write. Its result counts too:
    // buffered bytes may reach the disk only at the close, and a full disk can first show up
    // there.
    return std::fclose(f) == 0 && ok;
}

// Dumps the same text as writeStateDump(), but leaves the file handling and the explanation in why
// to the storage layer.
bool writeStateDumpBelow(const std::string& folder, const std::string& relative, std::string& why)
{
    return platform::writeKeptFileBelow(folder, relative, formatDump(stateDump()), why);
}

} // namespace shoal
