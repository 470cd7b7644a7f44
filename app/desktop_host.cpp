#include "app/desktop_host.h"

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/stage.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

extern char** environ;

namespace shoal {

#ifndef SHOAL_APP_ID
#define SHOAL_APP_ID "net.shoalgame.Shoal"
#endif

// The helpers still running, shared with the watchers the host leaves in running scenes, so
// that a watcher outliving the host (or the other way round) is harmless.
struct DesktopHost::Helpers {
    std::vector<pid_t> running;
    bool failed = false; // a helper ended without opening the page, not yet told
};

namespace {
constexpr const char* kWatcherName = "desktop host watcher";
}

DesktopHost::DesktopHost(ShowNotice showNotice, std::vector<std::string> rateCommand)
    : showNotice_(std::move(showNotice)), rateCommand_(std::move(rateCommand)),
      helpers_(std::make_shared<Helpers>())
{
}

// A watcher left in a scene holds only a weak link to the list, so it goes quiet with the host.
DesktopHost::~DesktopHost() = default;

std::vector<std::string> DesktopHost::defaultRateCommand()
{
    return {"xdg-open", std::string("appstream://") + SHOAL_APP_ID};
}

void DesktopHost::callStatic(const char* method, const char*, std::optional<int>)
{
    // onLeaderboard: the game has opened its own; onSubmitScore and loadFullAds: no service on
    // the desktop.
    if (std::string_view(method) == "onRate")
        rate();
}

void DesktopHost::rate()
{
    poll();
    std::vector<char*> argv;
    for (std::string& word : rateCommand_)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // The helper's chatter (every browser it tries on the way) is not the game's to print.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (error != 0) {
        platform::logWarning("cannot start " + rateCommand_.front() + ": " + std::strerror(error));
        if (showNotice_)
            showNotice_(kNoSoftwareCentre);
        return;
    }
    helpers_->running.push_back(pid);
    watchFromRunningScene();
}

void DesktopHost::poll()
{
    auto& running = helpers_->running;
    for (std::size_t i = 0; i < running.size();) {
        int status = 0;
        const pid_t done = ::waitpid(running[i], &status, WNOHANG);
        if (done == 0) {
            ++i;
            continue;
        }
        // Gone (or not ours any more): a helper that did not exit cleanly opened nothing.
        if (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            helpers_->failed = true;
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (helpers_->failed && showNotice_) {
        helpers_->failed = false;
        showNotice_(kNoSoftwareCentre);
    }
}

std::size_t DesktopHost::runningHelpers() const
{
    return helpers_->running.size();
}

void DesktopHost::watchFromRunningScene()
{
    platform::Scene* scene = platform::Stage::get().runningScene();
    if (scene == nullptr)
        return;
    for (const platform::Node* child : scene->children())
        if (child->name() == kWatcherName)
            return;
    auto watcher = std::make_unique<platform::Node>();
    watcher->setName(kWatcherName);
    std::weak_ptr<Helpers> helpers = helpers_;
    watcher->setUpdateHook([this, helpers](float) {
        // The host is alive as long as the list it shares is.
        if (auto h = helpers.lock(); h && !h->running.empty())
            poll();
    });
    scene->add(std::move(watcher));
}

} // namespace shoal
