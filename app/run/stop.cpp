#include "app/run/stop.h"

#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace shoal {
namespace {

// Read by every thread of a run; a lock-free atomic may be set from a signal handler.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onStopSignal(int signal)
{
    caught = signal;
}

extern "C" void passOnAsTerminate(int)
{
    std::raise(SIGTERM);
}

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr int kHangupSignals[] = {SIGHUP, SIGQUIT};

// A game started under nohup (or by a shell that ignores SIGQUIT in the background) was meant
// to outlive its terminal: an ignored hangup stays ignored.
void takeOver(int signal, const struct sigaction& action, struct sigaction& before)
{
    sigaction(signal, nullptr, &before);
    if ((signal == SIGHUP || signal == SIGQUIT) && before.sa_handler == SIG_IGN)
        return;
    sigaction(signal, &action, nullptr);
}

} // namespace

CatchStopSignals::CatchStopSignals()
{
    caught = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait on children's pipes returns, and the run looks at the flag.
    action.sa_flags = 0;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        takeOver(kStopSignals[i], action, before_[i]);
}

CatchStopSignals::~CatchStopSignals()
{
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &before_[i], nullptr);
}

HangupEndsLikeTerminate::HangupEndsLikeTerminate()
{
    struct sigaction action {};
    action.sa_handler = passOnAsTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kHangupSignals); ++i)
        takeOver(kHangupSignals[i], action, before_[i]);
}

HangupEndsLikeTerminate::~HangupEndsLikeTerminate()
{
    for (std::size_t i = 0; i < std::size(kHangupSignals); ++i)
        sigaction(kHangupSignals[i], &before_[i], nullptr);
}

int stopSignal()
{
    return caught;
}

int stoppedExitCode(int signal)
{
    std::fprintf(stderr, "shoal: stopped by %s\n",
                 signal == SIGINT    ? "SIGINT"
                 : signal == SIGTERM ? "SIGTERM"
                 : signal == SIGHUP  ? "SIGHUP"
                 : signal == SIGQUIT ? "SIGQUIT"
                                     : "a signal");
    return 128 + signal;
}

} // namespace shoal
