#pragma once

#include "host/host.h"
#include "platform/core/words.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shoal {

// The host of the desktop program. The leaderboard is the game's own overlay; rating opens the
// game's page in the desktop's software centre through a helper program; submissions and
// advertisements have no service behind them on the desktop and do nothing.
class DesktopHost : public host::HostBridge {
public:
    struct Actions {
        std::function<void()> showLeaderboard;
        // A short line on screen, for a rating that nothing on this desktop could open.
        std::function<void(const std::string&)> showNotice;
    };

    // `rateCommand` is the program and its arguments, run without a shell.
    DesktopHost(Actions actions, std::vector<std::string> rateCommand = defaultRateCommand());
    ~DesktopHost() override;

    void callStatic(const char* method, const char* signature, std::optional<int> arg) override;

    // Looks at the helpers started so far without waiting for them; a helper that could not
    // open the page brings up the notice. The running scene calls it every frame while a helper
    // runs (the host puts a watcher there), so the frame loop never waits for one.
    void poll();
    std::size_t runningHelpers() const;

    // xdg-open with the AppStream id the packages install under.
    static std::vector<std::string> defaultRateCommand();
    static constexpr const char* kNoSoftwareCentre =
        platform::translatable("No software centre to rate Shoal in");

private:
    struct Helpers;
    void rate();
    void watchFromRunningScene();

    Actions actions_;
    std::vector<std::string> rateCommand_;
    std::shared_ptr<Helpers> helpers_;
};

// The desktop host's actions on the game screen: its leaderboard overlay and its notice line.
DesktopHost::Actions gameScreenActions();

} // namespace shoal
