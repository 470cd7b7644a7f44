// The browser program: the game on the web backend in a page's canvas, its progress kept in
// IndexedDB, its host calls written to the console.

#include "app/language.h"
#include "app/run/parse.h"
#include "app/run/recorder.h"
#include "app/run/script.h"
#include "app/run/script_player.h"
#include "app/run/state_dump.h"
#include "app/setting_table.h"
#include "app/settings.h"
#include "app/web/page_words.h"
#include "host/host.h"
#include "platform/core/log.h"
#include "platform/core/stage.h"
#include "platform/core/storage.h"
#include "platform/core/text_raster.h"
#include "platform/core/texture_cache.h"
#include "platform/core/words.h"
#include "platform/web/gl_renderer.h"
#include "platform/web/gl_texture.h"
#include "platform/web/image_loader.h"
#include "platform/web/page_runner.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_storage.h"
#include "screens/game/game_scene.h"
#include "shell/app.h"
#include "shell/endless_scores.h"
#include "shell/progress.h"
#include "shell/save_merge.h"
#include "shell/session.h"
#include "shell/shared_state.h"

#if SHOAL_WEB_TEST_HOOKS
#include "app/run/bots.h"
#include "board/ball_info.h"
#include "screens/game/game_scene_probe.h"
#endif

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace platform;

// The game's space in a tall window, as the desktop window's default: the canvas is
// letterboxed to it.
constexpr Size kScreen{540, 960};

// A window wider than tall (a laptop's browser, a phone on its side) gets a space of its own
// shape at load, which the game lays out side by side; a tall one the default space. A page
// laid out side by side needs no "turn your phone upright": its notice is switched off. A page
// that starts upright keeps it, for its space stays tall when the phone is turned.
Size screenForWindow()
{
    const double w = EM_ASM_DOUBLE({ return window.innerWidth; });
    const double h = EM_ASM_DOUBLE({ return window.innerHeight; });
    if (!(w > h) || h < 16)
        return kScreen;
    EM_ASM({ document.documentElement.classList.remove('upright-notice'); });
    return {static_cast<float>(std::min(std::floor(w), 8192.0)),
            static_cast<float>(std::min(std::floor(h), 8192.0))};
}
const char* const kCanvas = "#canvas";
// Beside the progress file, so IndexedDB keeps both.
const char* const kSettingsFile = "/data/settings.ini";

// A replayed game starts from fresh progress in a folder of its own: the player's progress is
// neither what it starts from nor what its wins are written over.
const char* const kReplayDir = "/replay/";

// A script being played: a shared game watched, or a test's.
struct Replay {
    shoal::Script script;
    std::unique_ptr<shoal::ScriptPlayer> player;
    // What the script's `dump` lines wrote (a test page's; the release page writes none).
    shoal::Json dumps = shoal::Json::object();
};

// ?record writes the game as a script here, which the page offers for download.
const char* const kRecordingFile = "/recording.txt";

class RecordingObserver : public web::InputObserver {
public:
    explicit RecordingObserver(shoal::ScriptRecorder& r) : recorder_(r) {}
    void touch(double time, TouchPhase phase, Vec2 location) override
    {
        recorder_.touch(time, phase, location);
    }
    void key(double time, const KeyPress& press) override { recorder_.key(time, press); }
    void focus(double time, bool gained) override { recorder_.focus(time, gained); }

private:
    shoal::ScriptRecorder& recorder_;
};

struct Page {
    std::shared_ptr<TextRasteriser> fonts;
    std::unique_ptr<web::GlRenderer> renderer;
    std::unique_ptr<web::PageRunner> runner;
    std::unique_ptr<ShoalApp> app;
    std::unique_ptr<Replay> replay;
    std::optional<long> recordingSeed;
    std::unique_ptr<shoal::ScriptRecorder> recorder;
    std::unique_ptr<RecordingObserver> observer;
    bool mute = false;
    bool testing = false;
};
Page* g_page = nullptr;

// The page's host: a test page writes every call to the console. The leaderboard is the game's
// own overlay, which the game opens itself (its scores file is kept in IndexedDB with the
// progress). A page has no store to rate the game in, so rating says so on the game screen, as
// the desktop does when it finds no software centre; submissions and advertisements have
// nothing behind them.
class PageHost : public host::HostBridge {
public:
    static constexpr const char* kNoStore =
        platform::translatable("No store to rate Shoal in from a browser");

    void callStatic(const char* method, const char*, std::optional<int> arg) override
    {
        // Written down for a test page; a player's console stays quiet.
        if (g_page->testing) {
            if (arg)
                emscripten_log(EM_LOG_CONSOLE, "host: %s %d", method, *arg);
            else
                emscripten_log(EM_LOG_CONSOLE, "host: %s", method);
        }
        GameScene* game = shoal::runningGame();
        if (!game)
            return;
        if (std::string_view(method) == "onRate")
            game->showNotice(kNoStore);
    }
};

// The language the page picked for the pictures (from ?lang or the browser's), whose pictures
// it downloads; empty for English.
// clang-format off
EM_JS(char*, shoal_page_language, (), {
    return allocateUTF8(Module.shoalLanguage || "");
});
// clang-format on

// The page's address may carry settings (the table's query parameters: ?seed=N fixes the game's
// generator, ?mute keeps it silent, ?lang=de shows another language's pictures than the
// browser's); ?test keeps the logs that the test hooks' state dump reads (and with ?no-atlas
// draws every picture from a texture of its own, for comparing).
// clang-format off
EM_JS(char*, shoal_query_value, (const char* name), {
    var v = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    return v === null ? 0 : allocateUTF8(v);
});
// clang-format on

std::optional<std::string> queryValue(const char* name)
{
    char* text = shoal_query_value(name);
    if (!text)
        return std::nullopt;
    std::string value = text;
    std::free(text);
    return value;
}

// A line over the canvas, drawn by the page: for what has to be said on any screen.
void pageNotice(const std::string& text, double seconds)
{
    EM_ASM(
        {
            if (Module.shoalNotice)
                Module.shoalNotice(UTF8ToString($0), $1);
        },
        text.c_str(), seconds);
}

// A save the browser refused: said where the player looks, as the desktop says it.
void saveFailed(const std::string&)
{
    static constexpr const char* kNotSaved = platform::translatable("PROGRESS NOT SAVED");
    if (GameScene* game = shoal::runningGame())
        game->showNotice(kNotSaved);
    else
        pageNotice(platform::words(kNotSaved), 4);
}

// Without IndexedDB nothing outlives the page: the main menu says so while it is shown.
void showVisitOnlyNotice()
{
    static constexpr const char* kVisitOnly =
        platform::translatable("Progress is kept for this visit only");
    static bool shown = false;
    const bool show =
        web::WebStorage::keptForVisitOnly() && shoal::runningScreenName() == "MainMenu";
    if (show == shown)
        return;
    shown = show;
    pageNotice(show ? platform::words(kVisitOnly) : std::string(), 0);
}

// Starts the game again for `script`, as a headless run starts it: the seed and the size of the
// script's header (else the clock's and the default), the switches on, fresh progress. Nothing
// of the watched game's switches is kept as the player's.
void startReplay(shoal::Script script)
{
    Page& page = *g_page;
    Stage& stage = Stage::get();
    stage.reset();
    resetSession();
    setSwitchListener({});
    if (script.seed)
        setFixedSeed(*script.seed);
    else
        clearFixedSeed();
    std::error_code ignored;
    std::filesystem::remove_all(kReplayDir, ignored);
    std::filesystem::create_directories(kReplayDir, ignored);
    setWritableDir(kReplayDir);
    const shoal::ScreenSize size = script.size.value_or(shoal::ScreenSize{640, 1136});
    stage.setScreenSize({static_cast<float>(size.width), static_cast<float>(size.height)});

    // What the page hands the game from now on is the watched game's, not a recording's.
    page.runner->setObserver(nullptr);
    page.replay = std::make_unique<Replay>();
    page.replay->script = std::move(script);
    auto app = std::make_unique<ShoalApp>();
    page.runner->setApplication(*app);
    page.app = std::move(app);
    page.replay->player = std::make_unique<shoal::ScriptPlayer>(
        *page.app, page.replay->script, [](const shoal::ScriptEvent& ev) {
            if (g_page->testing)
                g_page->replay->dumps[ev.file] = shoal::stateDump();
            return true;
        });
    page.app->launched();
    page.runner->fit();
}

// A shared game played on the page's own frames, at the game's pace; the game runs on after
// the script's last event.
void watchReplay(shoal::Script script)
{
    startReplay(std::move(script));
    const double step = Stage::get().frameInterval();
    g_page->runner->setBeforeTickHook([step](long frame) {
        Replay& replay = *g_page->replay;
        const bool goOn = replay.player->feedFrame(static_cast<double>(frame) * step);
        return goOn && !replay.player->finished();
    });
}

// The game from its start as a script, and a link in the page's corner that saves it.
void startRecording(long seed)
{
    static constexpr const char* kSave = platform::translatable("Save the recording");
    Page& page = *g_page;
    page.recorder = std::make_unique<shoal::ScriptRecorder>(kRecordingFile, seed);
    if (!page.recorder->ok()) {
        logWarning("the game cannot be recorded: the page's file system refused the file");
        page.recorder.reset();
        return;
    }
    page.observer = std::make_unique<RecordingObserver>(*page.recorder);
    page.runner->setObserver(page.observer.get());
    EM_ASM(
        {
            var a = document.createElement('a');
            a.id = 'shoal-recording';
            a.textContent = UTF8ToString($0);
            a.download = 'shoal-recording.txt';
            a.href = '#';
            a.style.cssText = 'position:fixed;right:8px;bottom:8px;z-index:10;padding:4px 8px;' +
                              'font:14px sans-serif;color:#fff;background:rgba(0,0,0,.55);' +
                              'border-radius:4px';
            var file = UTF8ToString($1);
            // The file as it is at the click: the game goes on being written after it.
            a.addEventListener(
                'click', function() {
                    if (a.href.startsWith('blob:'))
                        URL.revokeObjectURL(a.href);
                    a.href = URL.createObjectURL(new Blob([FS.readFile(file)], {
                        type:
                            'text/plain'
                    }));
                });
            document.body.appendChild(a);
        },
        platform::words(kSave).c_str(), kRecordingFile);
}

// ?script=NAME: a script from the page's own site, named by a plain relative path.
bool plainScriptName(const std::string& name)
{
    if (name.empty() || name.size() > 200 || name.front() == '/' ||
        name.find("..") != std::string::npos)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ||
               c == '/';
    });
}

void scriptArrived(void*, void* data, int size)
{
    shoal::Script script;
    shoal::ScriptError error;
    if (!shoal::parseScript(
            std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)), script,
            error)) {
        logWarning("the script cannot be replayed: line " + std::to_string(error.line) + ": " +
                   shoal::printable(error.message));
        return;
    }
    watchReplay(std::move(script));
}

void scriptMissing(void*)
{
    logWarning("the script to replay could not be downloaded");
}

void launch()
{
    Page& page = *g_page;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        logWarning("this browser has no WebGL 2: the game cannot be drawn");
        EM_ASM(
            {
                if (Module.shoalFailed)
                    Module.shoalFailed(UTF8ToString($0));
            },
            shoal::page::kNoWebGl2);
        return;
    }
    emscripten_webgl_make_context_current(context);

    page.fonts = std::make_shared<TextRasteriser>();
    page.renderer = std::make_unique<web::GlRenderer>(page.fonts);
    Stage& stage = Stage::get();
    stage.setScreenSize(screenForWindow());
    stage.textures().setLoader(std::make_unique<web::StbImageLoader>());
    stage.setTextMeasurer(std::make_unique<RasterTextMeasurer>(page.fonts));
    stage.audio().setDevice(std::make_unique<SilentAudioDevice>());
    // The logs of sounds and host calls are read only by the state dump of a test page; a
    // game that nobody inspects would grow them for as long as it runs.
    stage.audio().keepLog(page.testing);
    host::keepCallLog(page.testing);

    page.runner = std::make_unique<web::PageRunner>(*page.renderer, kCanvas);
    // At three device pixels to a CSS pixel a phone spends twice the time of two on every busy
    // frame, for pictures drawn at 640 x 1136 that show no more detail; ?density=N overrides.
    if (const auto density = queryValue("density"))
        page.runner->setDensityCap(std::max(1.0, std::strtod(density->c_str(), nullptr)));
    page.runner->setFirstFrameHook([] {
        const double at = EM_ASM_DOUBLE({ return performance.now(); });
        logDebug("first frame at " + std::to_string(at) + " ms");
        EM_ASM(
            {
                if (Module.shoalFirstFrame)
                    Module.shoalFirstFrame($0);
            },
            at);
        // As on the desktop, sound comes once the first frame is on screen.
        Stage::get().audio().setDevice(web::WebAudioDevice::open(g_page->mute));
    });
    page.runner->setAfterFrameHook([] {
        web::WebStorage::syncIfChanged();
        showVisitOnlyNotice();
    });
    page.app = std::make_unique<ShoalApp>();
    // The kept switches replace the app's defaults, and every change of one is kept. A recorded
    // game starts from the defaults, as its replay will. What the page does not use of the file
    // (another build's keys) is written back with it.
    static shoal::Settings kept;
    std::string problem;
    kept = shoal::readSettings(kSettingsFile, problem);
    if (!problem.empty())
        logWarning(problem);
    if (page.recordingSeed) {
        startRecording(*page.recordingSeed);
    } else {
        setSoundState(kept.sound);
        setMusicState(kept.music);
    }
    setSwitchListener([] {
        kept.sound = isSoundOn();
        kept.music = isMusicOn();
        std::string why;
        if (!shoal::writeSettings(kSettingsFile, kept, why))
            warnOnce("settings", why);
    });
    page.app->launched();
    page.runner->start(*page.app);
    if (const auto name = queryValue("script")) {
        if (plainScriptName(*name))
            emscripten_async_wget_data(name->c_str(), nullptr, scriptArrived, scriptMissing);
        else
            logWarning("?script takes a file of this site, as a/b.txt");
    }
}

} // namespace

extern "C" {

// The page has put the rest of the pack into the file system.
EMSCRIPTEN_KEEPALIVE void shoal_assets_arrived()
{
    setAssetsArriving(false);
    // clang-format off
    EM_ASM({ if (Module.shoalAudio.context) Module.shoalAudio.decodeFolder('/assets/'); });
    // clang-format on
}

#if SHOAL_WEB_TEST_HOOKS
// --- only in the test page (build/web/site-test), read through ?test ----------------------

EMSCRIPTEN_KEEPALIVE const char* shoal_state_dump()
{
    static std::string text;
    text = shoal::stateDump().dump();
    return text.c_str();
}

// Plays `text` from the start of a fresh game to its last event at once, frame by frame as the
// headless runner does, and leaves the game standing there for the state dump. Gives
// {"error": null or "line N: why", "dumps": {file: state}, "end": state} with the states the
// script's `dump` lines asked for and the state after its last event.
EMSCRIPTEN_KEEPALIVE const char* shoal_replay(const char* text)
{
    static std::string result;
    shoal::Script script;
    shoal::ScriptError error;
    if (!shoal::parseScript(text ? text : "", script, error)) {
        result = shoal::Json{{"error", "line " + std::to_string(error.line) + ": " + error.message},
                             {"dumps", shoal::Json::object()}}
                     .dump();
        return result.c_str();
    }
    startReplay(std::move(script));
    Stage& stage = Stage::get();
    const double step = stage.frameInterval();
    Replay& replay = *g_page->replay;
    for (long frame = 0;; ++frame) {
        if (!replay.player->feedFrame(static_cast<double>(frame) * step) ||
            replay.player->finished())
            break;
        stage.tick(step);
    }
    // The end's state now: the page's own frames run the game on as soon as this returns.
    result = shoal::Json{{"error", nullptr}, {"dumps", replay.dumps}, {"end", shoal::stateDump()}}
                 .dump();
    return result.c_str();
}

// Milliseconds of the main thread for each recent frame, as a JSON array.
EMSCRIPTEN_KEEPALIVE const char* shoal_frame_costs()
{
    static std::string text;
    text = "[";
    if (g_page && g_page->runner) {
        const auto& costs = g_page->runner->frameCosts();
        for (std::size_t i = 0; i < costs.size(); ++i) {
            char number[32];
            std::snprintf(number, sizeof number, "%s%.3f", i ? "," : "", costs[i]);
            text += number;
        }
    }
    text += "]";
    return text.c_str();
}

// What the last drawn frame cost the GPU side: {"items": n, "drawCalls": n}.
EMSCRIPTEN_KEEPALIVE const char* shoal_draw_stats()
{
    static std::string text;
    const web::GlRenderer::Stats none{};
    const auto& s = g_page && g_page->renderer ? g_page->renderer->stats() : none;
    text = "{\"items\": " + std::to_string(s.items) +
           ", \"drawCalls\": " + std::to_string(s.drawCalls) + "}";
    return text.c_str();
}

// Frames drawn so far: a still screen draws none.
EMSCRIPTEN_KEEPALIVE int shoal_frames_drawn()
{
    return g_page && g_page->runner ? static_cast<int>(g_page->runner->framesDrawn()) : 0;
}

// 1 while the game screen shows its leaderboard overlay.
EMSCRIPTEN_KEEPALIVE int shoal_leaderboard_open()
{
    GameScene* game = shoal::runningGame();
    return game && game->leaderboardOpen() ? 1 : 0;
}

// A game point in page coordinates, as "[x, y]".
EMSCRIPTEN_KEEPALIVE const char* shoal_to_page(float x, float y)
{
    static std::string text;
    double px = 0, py = 0;
    if (g_page && g_page->runner)
        g_page->runner->toPage({x, y}, px, py);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "[%.2f, %.2f]", px, py);
    text = buffer;
    return text.c_str();
}

// The move that removes the most pieces on the game screen, as page points of its two cells:
// {"from": [x, y], "to": [x, y], "pinata": bool}; "null" when the board takes no move now.
EMSCRIPTEN_KEEPALIVE const char* shoal_best_move()
{
    static std::string text;
    text = "null";
    GameScene* game = shoal::runningGame();
    if (!game || !g_page->runner)
        return text.c_str();
    const GameSceneReader probe(*game);
    const GestureState& gesture = probe.gesture();
    const MatchState& match = probe.match();
    if (!match.inputEnabled || match.specialBusy || match.reshuffling || gesture.dialogShown ||
        gesture.pieceSelected || gesture.pinataSelected)
        return text.c_str();
    const std::vector<shoal::BotMove> moves = shoal::candidateMoves(probe.match().cells);
    const shoal::BotMove* best = nullptr;
    for (const shoal::BotMove& m : moves)
        if (!best || m.removed > best->removed)
            best = &m;
    if (!best)
        return text.c_str();
    double fx = 0, fy = 0, tx = 0, ty = 0;
    g_page->runner->toPage(game->cellCenter(best->from / kBoardCols, best->from % kBoardCols), fx,
                           fy);
    g_page->runner->toPage(game->cellCenter(best->to / kBoardCols, best->to % kBoardCols), tx, ty);
    char buffer[160];
    std::snprintf(buffer, sizeof buffer,
                  "{\"from\": [%.2f, %.2f], \"to\": [%.2f, %.2f], \"pinata\": %s}", fx, fy, tx, ty,
                  best->pinata ? "true" : "false");
    text = buffer;
    return text.c_str();
}

#endif // SHOAL_WEB_TEST_HOOKS

} // extern "C"

int main()
{
    setAssetsDir("/assets/");
    setWritableDir("/data/");
    host::setBridge(std::make_unique<PageHost>());
    g_page = new Page();
    g_page->testing = SHOAL_WEB_TEST_HOOKS && queryValue("test").has_value();
    // The release page's console is quiet: debug lines are for a test page.
    setDebugLines(g_page->testing);
    if (g_page->testing && queryValue("no-atlas"))
        web::setAtlasEnabled(false);
    // The settings the address may carry, read as the command line reads them. The page itself
    // reads ?lang, before the program starts, to download that language's pictures.
    std::optional<long> seed;
    for (const shoal::Setting& setting : shoal::kSettings) {
        const auto text = setting.query.empty() || setting.name == "lang"
                              ? std::nullopt
                              : queryValue(std::string(setting.query).c_str());
        if (!text)
            continue;
        const auto value = shoal::readSetting(setting, *text);
        if (!value)
            logWarning("?" + std::string(setting.query) + " wants " + shoal::settingWants(setting) +
                       ", not '" + shoal::printable(*text) + "'");
        else if (setting.name == "mute")
            g_page->mute = true;
        else if (setting.name == "seed")
            seed = static_cast<long>(std::get<long long>(*value));
    }
    if (seed)
        setFixedSeed(*seed);
    // A replay needs the seed, so a recorded game always has one.
    if (queryValue("record")) {
        g_page->recordingSeed = seed ? *seed : static_cast<long>(std::time(nullptr));
        setFixedSeed(*g_page->recordingSeed);
    }
    char* language = shoal_page_language();
    setPictureLanguage(shoal::pickLanguage(language, shoal::installedLanguages(assetsDir())));
    std::free(language);
    // The page downloads what comes after the splash while the splash shows.
    setAssetsArriving(EM_ASM_INT({ return Module.shoalArriving ? 1 : 0; }) != 0);
    web::WebStorage::onFailure(saveFailed);
    // Another tab's win or endless run is merged in, never written over.
    const auto nameOf = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
    web::WebStorage::setMerge(nameOf(gameInfoPath()), mergeProgressFiles);
    web::WebStorage::setMerge(nameOf(endlessScoresPath()), mergeScoreFiles);
    // The progress file is read by the splash: IndexedDB is read into the folder first.
    web::WebStorage::open("/data/", launch);
    return 0;
}
