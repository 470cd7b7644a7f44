#include "host/host.h"

#include "platform/core/stage.h"

#include <cstdio>

namespace host {
namespace {
// The program's one host, set at start; the log is per thread, as the stage whose clock it
// reads, so that games played side by side each read their own calls.
std::unique_ptr<HostBridge> activeBridge;
thread_local bool keepCalls = true;
thread_local std::vector<HostCall> calls;

void callHost(const char* name, const char* signature, std::optional<int> arg)
{
    // Recorded whatever the host, while the log is kept: headless runs and their dumps read it.
    if (keepCalls)
        calls.push_back(HostCall{platform::Stage::get().time(), name, arg});
    if (activeBridge) {
        activeBridge->callStatic(name, signature, arg);
    }
}
} // namespace

LoggingHost::LoggingHost(std::unique_ptr<HostBridge> next, std::FILE* out)
    : next_(std::move(next)), out_(out)
{
}

// Prints the line and flushes it before passing the call on, so the output is already written if
// the next bridge fails or takes long.
void LoggingHost::callStatic(const char* method, const char* signature, std::optional<int> arg)
{
    if (arg) {
        std::fprintf(out_, "host: %s %d\n", method, *arg);
    } else {
        std::fprintf(out_, "host: %s\n", method);
    }
    std::fflush(out_);
    if (next_) {
        next_->callStatic(method, signature, arg);
    }
}

void onSubmitScore(int totalRating)
{
    callHost("onSubmitScore", "(I)V", totalRating);
}

void onLeaderboard()
{
    callHost("onLeaderboard", "()V", std::nullopt);
}

void onRate()
{
    callHost("onRate", "()V", std::nullopt);
}

void loadFullAds()
{
    callHost("loadFullAds", "()V", std::nullopt);
}

void setBridge(std::unique_ptr<HostBridge> bridge)
{
    // The slot owns the bridge: setting another destroys the one before, and null goes back to
    // logging only.
    activeBridge = std::move(bridge);
}

const std::vector<HostCall>& callLog()
{
    return calls;
}

void clearCallLog()
{
    calls.clear();
}

void keepCallLog(bool on)
{
    keepCalls = on;
    if (!on)
        std::vector<HostCall>().swap(calls);
}

bool keepsCallLog()
{
    return keepCalls;
}

} // namespace host
