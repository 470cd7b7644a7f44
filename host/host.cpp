#include "host/host.h"

#include "platform/core/stage.h"

#include <cstdio>

namespace host {
namespace {
std::unique_ptr<HostBridge> activeBridge;
bool echoCalls = false;
bool keepCalls = true;
std::vector<HostCall> calls;

void callHost(const char* name, const char* signature, std::optional<int> arg)
{
    if (keepCalls)
        calls.push_back(HostCall{platform::Stage::get().time(), name, arg});
    if (echoCalls) {
        if (arg) {
            std::printf("host: %s %d\n", name, *arg);
        } else {
            std::printf("host: %s\n", name);
        }
        std::fflush(stdout);
    }
    if (activeBridge) {
        activeBridge->callStatic(name, signature, arg);
    }
}
} // namespace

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
    activeBridge = std::move(bridge);
}

void setEcho(bool on)
{
    echoCalls = on;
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
