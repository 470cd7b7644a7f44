#pragma once

#include "host/host.h"
#include "platform/core/words.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shoal {

// The host of the desktop program. Rating opens the game's page in the desktop's software
// centre through a helper program; the leaderboard is the game's own overlay, which the game
// opens itself, and submissions and advertisements have no service behind them on the desktop:
// those calls do nothing here.
class DesktopHost : public host::HostBridge {
public:
    // Puts a short line on the screen the player sees: for a rating that nothing on this
    // desktop could open.
    using ShowNotice = std::function<void(const std::string&)>;

    // `rateCommand` is the program and its arguments, run without a shell.
    explicit DesktopHost(ShowNotice showNotice,
                         std::vector<std::string> rateCommand = defaultRateCommand());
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
        platform::translatable("Rating needs a software centre; none is installed");

private:
    struct Helpers;
    void rate();
    void watchFromRunningScene();

    ShowNotice showNotice_;
    std::vector<std::string> rateCommand_;
    std::shared_ptr<Helpers> helpers_;
};

} // namespace shoal
