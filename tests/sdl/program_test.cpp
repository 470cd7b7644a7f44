// The `shoal` binary from outside: its screenshot and its answers to bad options.

#include "tests/sdl/png_surface.h"
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// What one run of the program left behind. The tests compare both fields, and print the output
// when a status is not the expected one.
struct Result {
    // Stays -1 when the shell could not be started or did not exit normally. No exit code is
    // negative, so a failed start never passes for an expected status.
    int status = -1;
    std::string output; // standard output and standard error together
};

// Runs the binary through the shell and waits for it to end, so it suits only runs that stop by
// themselves.
Result runShoal(const std::string& args)
{
    // The shell splits the arguments at spaces, so one string can hold several options. popen
    // hands back standard output only; the redirection at the end brings the error messages into
    // the same pipe.
    const std::string cmd = std::string(SHOAL_BINARY) + " " + args + " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    // Reads to the end of the pipe before pclose, so a program with much to say is not held up by
    // a full pipe. Appending by count keeps the short last block exact.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.output.append(buf.data(), n);
    const int raw = pclose(p);
    // pclose gives a packed wait status, not the exit code: on Linux an exit with 2 arrives as
    // 512, and the macro turns it back into 2.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// Only builds a path and creates nothing. The process id keeps test programs running side by side
// apart, the name keeps the tests of one program apart: process 4711 and "data" give
// shoal-program-4711-data.
std::filesystem::path tempFile(const std::string& name)
{
    return std::filesystem::temp_directory_path() /
           ("shoal-program-" + std::to_string(::getpid()) + "-" + name);
}

TEST(Program, ScreenshotIsAPngOfTheWindowSize)
{
    const auto png = tempFile("shot.png");
    const auto data = tempFile("data");
    const Result r =
        runShoal("--size 90x160 --data-dir " + data.string() + " --screenshot 1.5 " + png.string());
    ASSERT_EQ(r.status, 0) << r.output;
    SDL_Surface* s = probe::loadPicture(png.string());
    ASSERT_NE(s, nullptr) << SDL_GetError();
    EXPECT_EQ(s->w, 90);
    EXPECT_EQ(s->h, 160);
    SDL_FreeSurface(s);
    std::filesystem::remove(png);
    std::filesystem::remove_all(data);
}

// A quit (window closed, or a terminate signal, which the window turns into a quit) with a
// sound device open must end cleanly: the device lets go of its mixer before the library shuts.
TEST(Program, QuitWithTheSoundDeviceOpenExitsCleanly)
{
    const auto data = tempFile("quit-data");
    // The shell starts the program in the background, lets it run for 1.5 s, signals it and waits.
    // As wait comes last, its result becomes the shell's own exit code: 0 if the program left by
    // itself, 143 if SIGTERM killed it.
    const std::string cmd = std::string(SHOAL_BINARY) + " --size 90x160 --data-dir " +
                            data.string() + " >/dev/null 2>&1 & pid=$!; sleep 1.5; " +
                            "kill -TERM $pid; wait $pid";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    std::filesystem::remove_all(data);
}

// A closed terminal (SIGHUP) ends the window game as SIGTERM does: through its quit, which
// records an endless run and saves the settings, with exit code 0.
TEST(Program, HangupEndsTheWindowGameLikeTerminate)
{
    for (const char* signal : {"TERM", "HUP"}) {
        SCOPED_TRACE(signal);
        const auto data = tempFile(std::string("hup-data-") + signal);
        const std::string cmd = std::string(SHOAL_BINARY) + " --size 90x160 --mute --data-dir " +
                                data.string() + " >/dev/null 2>&1 & pid=$!; sleep 1.5; " +
                                "kill -" + signal + " $pid; wait $pid";
        const int raw = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 0);
        std::filesystem::remove_all(data);
    }
}

TEST(Program, BadOptionIsNamedWithAPointerToTheHelpAndExitCodeTwo)
{
    struct Case {
        const char* args;
        const char* named;
    };
    // Values of the wrong form stand beside missing ones: "--size" has no value at all, and
    // "--screenshot 3" has its seconds but no file.
    const Case cases[] = {
        {"--frobnicate", "--frobnicate"},
        {"--size 540by960", "--size"},
        {"--size", "--size"},
        {"--seed twelve", "--seed"},
        {"--screenshot soon out.png", "--screenshot"},
        {"--screenshot 3", "--screenshot"},
        {"--renderer fast", "--renderer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = runShoal(c.args);
        EXPECT_EQ(r.status, 2);
        // The option must be named in the very first line. Without a newline find gives npos, and
        // substr then takes the whole output.
        const std::string first = r.output.substr(0, r.output.find('\n'));
        EXPECT_NE(first.find(c.named), std::string::npos) << first;
        EXPECT_NE(r.output.find("see shoal --help"), std::string::npos) << r.output;
    }
}

TEST(Program, HelpAndVersionExitCleanly)
{
    const Result help = runShoal("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--screenshot SECONDS FILE"), std::string::npos);
    const Result version = runShoal("--version");
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // output begins with "shoal ".
    EXPECT_EQ(version.output.rfind("shoal ", 0), 0u);
}

// What cannot be written is an error with a message, not a truncated file and exit code 0.
TEST(Program, OutputThatCannotBeWrittenExitsWithOneAndSaysWhy)
{
    const auto data = tempFile("full-data");
    const auto script = tempFile("full-script.txt");
    std::FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("0.5 dump full\n", f);
    std::fclose(f);
    const std::string common = "--data-dir " + data.string();
    // A script's dumps are regular files below the folder, never a device.
    for (const auto& [args, says] :
         {std::pair{common + " --screenshot 1 /dev/full", "/dev/full: No space left on device"},
          std::pair{"--headless " + common + " --until 1 --dump /dev/full",
                    "/dev/full: No space left on device"},
          std::pair{"--headless " + common + " --dump-dir /dev --script " + script.string(),
                    "/dev/full: not a regular file"}}) {
        SCOPED_TRACE(args);
        const Result r = runShoal(args);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(says), std::string::npos) << r.output;
    }
    std::filesystem::remove(script);
    std::filesystem::remove_all(data);
}

// Every mode without a window ends between two frames on SIGTERM, SIGINT or SIGHUP, with the exit
// code a shell gives a stopped program, and writes nothing it was still working towards.
TEST(Program, StopSignalsEndEveryRunWithoutAWindowCleanly)
{
    const auto data = tempFile("stop-data");
    const auto out = tempFile("stop-out");
    std::filesystem::create_directories(data);
    const std::vector<std::vector<std::string>> runs = {
        {"--data-dir", data.string(), "--screenshot", "1000000", out.string()},
        {"--headless", "--data-dir", data.string(), "--until", "1000000", "--dump", out.string()},
        {"sim", "--levels", "1-99", "--games", "1000", "--bot", "monkey"},
        {"sim", "--levels", "1-99", "--games", "1000", "--bot", "monkey", "--jobs", "2"}};
    for (const auto& args : runs)
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(args[0] + " " + args[1] + " with signal " + std::to_string(signal));
            std::vector<char*> argv = {const_cast<char*>(SHOAL_BINARY)};
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                std::freopen("/dev/null", "w", stdout);
                std::freopen("/dev/null", "w", stderr);
                execv(SHOAL_BINARY, argv.data());
                _exit(127);
            }
            // Well inside the run: a million game seconds take a few wall seconds.
            usleep(300 * 1000);
            kill(pid, signal);
            int status = 0;
            pid_t done = 0;
            for (int waited = 0; waited < 200 && done == 0; ++waited) {
                done = waitpid(pid, &status, WNOHANG);
                if (done == 0)
                    usleep(50 * 1000);
            }
            if (done == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "still running 10 s after the signal";
                continue;
            }
            ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
            EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
            EXPECT_FALSE(std::filesystem::exists(out));
        }
    std::filesystem::remove_all(data);
}

} // namespace
