// The desktop program: the game in a window with sound, mouse and touch; a screenshot without
// a window; and, through the same binary, the headless runs and the bots.

#include "app/command_line.h"
#include "app/desktop_host.h"
#include "app/language.h"
#include "app/options.h"
#include "app/run/parse.h"
#include "app/run/recorder.h"
#include "app/run/run.h"
#include "app/run/script.h"
#include "app/run/state_dump.h"
#include "app/run/stop.h"
#include "app/setting_table.h"
#include "app/settings.h"
#include "host/host.h"
#include "platform/core/audio.h"
#include "platform/core/canvas_fit.h"
#include "platform/core/log.h"
#include "platform/core/stage.h"
#include "platform/core/storage.h"
#include "platform/core/text_raster.h"
#include "platform/core/texture_cache.h"
#include "platform/sdl/audio_mixer.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/draw_list_renderer.h"
#include "platform/sdl/image_loader.h"
#include "platform/sdl/libraries.h"
#include "platform/sdl/window_runner.h"
#include "screens/game/game_scene.h"

#include "shell/app.h"
#include "shell/shared_state.h"

#include <SDL.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

using namespace platform;
using shoal::ProgramOptions;

class RecordingObserver : public sdl::InputObserver {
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

// The settings file of the windowed game: read once at start, written whole whenever a switch
// or the fullscreen choice changes, and the window's size at the end of the run. A damaged or
// unwritable file is said once and the game plays on with what it has.
class KeptSettings {
public:
    KeptSettings() : path_(shoal::settingsPath())
    {
        std::string problem;
        settings_ = shoal::readSettings(path_, problem);
        if (!problem.empty())
            logWarning(problem);
        for (const auto& [name, value] : settings_.unread)
            logWarning(path_ + ": " + name + " = " + shoal::printable(value) + " is not " +
                       shoal::settingWants(shoal::setting(name)) +
                       "; the default is used, and the file keeps the value until it changes");
    }
    shoal::Settings& get() { return settings_; }
    void save()
    {
        dirty_ = false;
        std::string problem;
        if (!shoal::writeSettings(path_, settings_, problem) && !warned_) {
            warned_ = true;
            logWarning(problem);
        }
    }
    void saveLater() { dirty_ = true; }
    void saveIfChanged()
    {
        if (dirty_)
            save();
    }

private:
    std::string path_;
    shoal::Settings settings_;
    bool dirty_ = false;
    bool warned_ = false;
};

// The game lays itself out once, for a 9:16 screen unless told a size: the window's last size
// keeps its shape on screen, and the game's screen is the largest 9:16 inside it. A game that
// starts fullscreen lays itself out for the whole display instead, side by side when it is wide.
struct StartSizes {
    Size screen;
    Size window;
};

StartSizes chooseWindowSizes(const shoal::Settings& kept)
{
    constexpr Size kShape{9, 16};
    if (kept.width && kept.height) {
        const Size window{static_cast<float>(*kept.width), static_cast<float>(*kept.height)};
        const CanvasFit fit = CanvasFit::make(kShape, *kept.width, *kept.height);
        const Size screen{std::max(static_cast<float>(fit.width), 16.0f),
                          std::max(static_cast<float>(fit.height), 16.0f)};
        return {screen, window};
    }
    const Size fits = sdl::Canvas::fittingDisplay(kShape, 0.85).value_or(Size{540, 960});
    return {fits, fits};
}

StartSizes chooseSizes(const ProgramOptions& o, const shoal::Settings& kept, bool fullscreen)
{
    if (o.size) {
        const Size given{static_cast<float>(o.size->width), static_cast<float>(o.size->height)};
        return {given, given};
    }
    StartSizes sizes = chooseWindowSizes(kept);
    if (fullscreen)
        if (const auto display = sdl::Canvas::displaySize())
            sizes.screen = *display;
    return sizes;
}

// The icon the desktop shows for the installed game, else the build tree's.
std::string findIcon()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = (exe.parent_path() / SHOAL_RELATIVE_ICON).lexically_normal();
        if (fs::is_regular_file(installed, ec))
            return installed.string();
    }
#ifdef SHOAL_BUILD_ICON
    if (fs::is_regular_file(SHOAL_BUILD_ICON, ec))
        return SHOAL_BUILD_ICON;
#endif
    return "";
}

double monotonicSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void installBackend(sdl::Canvas& canvas, Size screen, const std::shared_ptr<TextRasteriser>& fonts,
                    std::unique_ptr<AudioDevice> audio)
{
    Stage& stage = Stage::get();
    stage.setScreenSize(screen);
    stage.textures().setLoader(std::make_unique<sdl::SdlImageLoader>(canvas));
    stage.setTextMeasurer(std::make_unique<RasterTextMeasurer>(fonts));
    stage.audio().setDevice(std::move(audio));
}

// Lets go of everything that holds textures of the canvas while the canvas still exists.
void releaseBackend()
{
    // The sound device lets go of its mixer while the sound library is still open; left to the
    // stage's own end it would run after the library has shut down.
    Stage::get().audio().setDevice(std::make_unique<SilentAudioDevice>());
    Stage::get().reset();
}

// The touches and keys of a script (SHOAL_SCREENSHOT_SCRIPT), played on the screenshot's way to
// its frame: pictures of any screen, not only the first ones, for the docs.
class ShotScript {
public:
    bool load(const char* path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        shoal::ScriptError error;
        if (!in || !shoal::parseScript(text.str(), script_, error)) {
            std::fprintf(stderr, "shoal: %s:%d: %s\n", path, error.line, error.message.c_str());
            return false;
        }
        return true;
    }
    // Everything due by `now`; a tap lets go on the next frame, as the headless runs do.
    void play(Stage& stage, double now)
    {
        if (pendingUp_) {
            stage.dispatchTouches(TouchPhase::Ended, {Touch{0, *pendingUp_}});
            pendingUp_.reset();
        }
        for (; next_ < script_.events.size() && script_.events[next_].time <= now + 1e-6; ++next_) {
            const shoal::ScriptEvent& e = script_.events[next_];
            const Vec2 at{e.x1, e.y1};
            switch (e.verb) {
            case shoal::ScriptVerb::Tap:
                stage.dispatchTouches(TouchPhase::Began, {Touch{0, at}});
                pendingUp_ = at;
                ++next_;
                return;
            case shoal::ScriptVerb::Down:
                stage.dispatchTouches(TouchPhase::Began, {Touch{0, at}});
                break;
            case shoal::ScriptVerb::Move:
                stage.dispatchTouches(TouchPhase::Moved, {Touch{0, at}});
                break;
            case shoal::ScriptVerb::Up:
                stage.dispatchTouches(TouchPhase::Ended, {Touch{0, at}});
                break;
            case shoal::ScriptVerb::Key:
                stage.dispatchKey(e.key);
                break;
            default:
                break; // the rest needs the headless runs' own player
            }
        }
    }

private:
    shoal::Script script_;
    std::size_t next_ = 0;
    std::optional<Vec2> pendingUp_;
};

// Frames of 1/24 s on a virtual clock, as fast as the machine goes; then the frame as a PNG.
int takeScreenshot(const ProgramOptions& o)
{
    // No window is shown, whatever display there is.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    sdl::Libraries libraries({.video = true, .audio = false});
    if (!libraries.ok()) {
        std::fprintf(stderr, "shoal: %s\n", libraries.error().c_str());
        return 1;
    }
    // After the library, whose own handlers would turn the signal into a quit event that
    // nothing here reads.
    const shoal::CatchStopSignals signals;
    std::string error;
    const Size size =
        o.size ? Size{static_cast<float>(o.size->width), static_cast<float>(o.size->height)}
               : Size{540, 960};
    auto canvas = sdl::Canvas::openOffscreen(size, error);
    if (!canvas) {
        std::fprintf(stderr, "shoal: %s\n", error.c_str());
        return 1;
    }
    auto fonts = std::make_shared<TextRasteriser>();
    int status = 0;
    {
        installBackend(*canvas, size, fonts, std::make_unique<SilentAudioDevice>());
        sdl::DrawListRenderer renderer(*canvas, fonts);
        ShoalApp app;
        app.launched();
        Stage& stage = Stage::get();
        constexpr double kFrame = 1.0 / 24.0;
        const double until = *o.screenshotSeconds;
        ShotScript script;
        const char* scriptPath = std::getenv("SHOAL_SCREENSHOT_SCRIPT");
        if (scriptPath && *scriptPath && !script.load(scriptPath)) {
            releaseBackend();
            return 2;
        }
        // Frame n ends at n/24 s; the shot shows the last frame that has begun by `until`.
        for (long frame = 1;
             static_cast<double>(frame) * kFrame <= until + 1e-9 && !shoal::stopRequested();
             ++frame) {
            script.play(stage, static_cast<double>(frame - 1) * kFrame);
            stage.tick(kFrame);
        }
        if (shoal::stopRequested()) {
            releaseBackend();
            return shoal::stoppedExitCode(shoal::stopSignal());
        }
        DrawList list;
        stage.buildDrawList(list);
        renderer.setSpace(stage.screenSize());
        renderer.render(list);
        if (!canvas->savePng(o.screenshotFile)) {
            std::fprintf(stderr, "shoal: cannot write %s: %s\n", o.screenshotFile.c_str(),
                         SDL_GetError());
            status = 1;
        }
        releaseBackend();
    }
    return status;
}

int play(const ProgramOptions& o)
{
    // The game takes no typed text, so X's compose table (parsed at start-up, a good part of
    // the time to the first frame) is of no use to it.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    // The window's class (X11) and app id (Wayland) name the desktop entry, so a dock shows
    // the launcher's icon for the running game rather than a second, generic one.
    setenv("SDL_VIDEO_X11_WMCLASS", SHOAL_APP_ID, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", SHOAL_APP_ID, 0);
    sdl::Libraries libraries({.video = true, .audio = !o.mute, .gamepads = true});
    if (!libraries.ok()) {
        std::fprintf(stderr, "shoal: %s\n", libraries.error().c_str());
        return 1;
    }
    const shoal::HangupEndsLikeTerminate hangup;
    KeptSettings kept;
    const StartSizes sizes = chooseSizes(o, kept.get(), o.fullscreen || kept.get().fullscreen);
    std::string error;
    sdl::RendererKind kind = sdl::RendererKind::Auto;
    if (o.renderer)
        kind = *o.renderer;
    else if (const auto env = shoal::settingFromEnvironment(shoal::setting("renderer")))
        sdl::parseRendererKind(std::get<std::string>(*env), kind);
    auto canvas = sdl::Canvas::openWindow("Shoal", sizes.window, kind, error);
    if (!canvas) {
        std::fprintf(stderr, "shoal: %s\n", error.c_str());
        return 1;
    }
    if (const std::string icon = findIcon(); !icon.empty())
        canvas->setIcon(icon);
    if (std::getenv("SHOAL_VERBOSE"))
        logDebug("renderer " + canvas->rendererName());

    auto fonts = std::make_shared<TextRasteriser>();
    {
        // The sound device is opened once the first frame is on screen: the splash is silent,
        // and opening a device can take longer than everything else before that frame.
        installBackend(*canvas, sizes.screen, fonts, std::make_unique<SilentAudioDevice>());
        sdl::DrawListRenderer renderer(*canvas, fonts);
        sdl::WindowRunner runner(*canvas, renderer);
        const bool reportFirstFrame = std::getenv("SHOAL_REPORT_FIRST_FRAME") != nullptr;
        runner.setFirstFrameHook([&o, reportFirstFrame] {
            // For measuring start-up from outside: the clock is shared with the script.
            if (reportFirstFrame)
                std::fprintf(stderr, "shoal: first frame at %.6f\n", monotonicSeconds());
            Stage::get().audio().setDevice(sdl::MixerAudioDevice::open(o.mute));
        });

        std::unique_ptr<shoal::ScriptRecorder> recorder;
        std::unique_ptr<RecordingObserver> observer;
        if (!o.recordFile.empty()) {
            // A replay needs the seed, so a recorded game always has one.
            const long seed = o.seed ? *o.seed : static_cast<long>(std::time(nullptr));
            setFixedSeed(seed);
            recorder = std::make_unique<shoal::ScriptRecorder>(o.recordFile, seed);
            if (!recorder->ok()) {
                std::fprintf(stderr, "shoal: cannot write %s: %s\n", o.recordFile.c_str(),
                             std::strerror(errno));
                releaseBackend();
                return 1;
            }
            observer = std::make_unique<RecordingObserver>(*recorder);
            runner.setObserver(observer.get());
            runner.setFixedStep(true);
        }
        ShoalApp app;
        // The kept switches replace the app's defaults; --mute only opens no sound device. A
        // recorded game starts from the defaults, as its replay will.
        if (!recorder) {
            setSoundState(kept.get().sound);
            setMusicState(kept.get().music);
        }
        setSwitchListener([&kept] {
            kept.get().sound = isSoundOn();
            kept.get().music = isMusicOn();
            kept.save();
        });
        if (o.fullscreen || kept.get().fullscreen)
            runner.setFullscreen(true);
        runner.setFullscreenHook([&kept](bool on) {
            kept.get().fullscreen = on;
            kept.save();
        });
        // The window manager's first word on the size is no choice of the player's.
        runner.setResizeHook(
            [&kept, last = std::pair(static_cast<int>(sizes.window.width),
                                     static_cast<int>(sizes.window.height))](int w, int h) mutable {
                if (std::pair(w, h) == last)
                    return;
                last = {w, h};
                kept.get().width = w;
                kept.get().height = h;
                kept.saveLater();
            });
        app.launched();
        runner.run(app);
        setSwitchListener(nullptr);
        kept.saveIfChanged();
        // Quitting ends an endless run as going home would.
        if (GameScene* game = shoal::runningGame())
            game->endEndlessRun();
        releaseBackend();
        // The game played on, but the recording the player asked for is cut short.
        if (recorder && recorder->failed())
            return 1;
    }
    return 0;
}

// The desktop answers the host calls itself; --host-log prints each call on the way. What it
// has to say goes on the game screen, if the player is still there when the helper gives up.
void installDesktopHost(bool logCalls)
{
    std::unique_ptr<host::HostBridge> desktop =
        std::make_unique<shoal::DesktopHost>([](const std::string& text) {
            if (GameScene* game = shoal::runningGame())
                game->showNotice(text);
        });
    if (logCalls)
        desktop = std::make_unique<host::LoggingHost>(std::move(desktop));
    host::setBridge(std::move(desktop));
}

} // namespace

int main(int argc, char** argv)
{
    // Pictures are large, short-lived buffers. Left to itself the allocator starts keeping
    // such buffers in its heap after the first is freed, and the heap never shrinks: a few
    // screens later the program holds every picture it ever decoded. Fixed, every one of them
    // is returned to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);

    shoal::CommandLine command;
    if (const auto exitCode = shoal::parseCommandLine(argc, argv, command))
        return *exitCode;

    // Headless runs read the same pictures as the window (their sizes shape the layout), so
    // they start from the same assets folder unless told another.
    if (const char* env = std::getenv("SHOAL_ASSETS_DIR"); !env || !*env) {
        std::string assets = shoal::findAssetsDir("");
        if (!assets.empty() && assets.back() != '/')
            assets += '/';
        setAssetsDir(assets);
    }
    if (command.mode == shoal::Mode::Sim)
        return shoal::runSim(command.sim);
    if (command.mode == shoal::Mode::Headless)
        return shoal::runHeadless(command.headless);

    const ProgramOptions& o = command.play;
    std::string assets = shoal::findAssetsDir(o.assetsDir);
    if (!assets.empty() && assets.back() != '/')
        assets += '/';
    setAssetsDir(assets);
    // The words drawn into the pictures follow the player's languages (LANGUAGE, else the
    // locale), or --lang. Headless runs
    // and bots stay in English: what they print must not depend on who runs them.
    const std::string language =
        shoal::pickLanguage(o.language.empty() ? shoal::languagePreference() : o.language,
                            shoal::installedLanguages(assets));
    if (language.empty() && !o.language.empty() && o.language.rfind("en", 0) != 0)
        std::fprintf(stderr, "shoal: no pictures in language '%s', showing English\n",
                     shoal::printable(o.language).c_str());
    setPictureLanguage(language);
    if (!o.dataDir.empty())
        setWritableDir(o.dataDir);
    if (o.seed)
        setFixedSeed(*o.seed);
    installDesktopHost(o.hostLog);

    // Nobody reads the logs of a played game: kept, they would grow for as long as it runs.
    host::keepCallLog(false);
    Stage::get().audio().keepLog(false);

    if (o.screenshotSeconds)
        return takeScreenshot(o);
    return play(o);
}
