/*
 * Turns SIGTERM and SIGINT into a number that loops can poll, for as long as a CatchStopSignals
 * object lives.
 */
#include "app/run/stop.h"

#include <csignal>
#include <cstdio>
#include <cstring>

namespace shoal {
namespace {

// This type can be written from a signal handler; 0 means no signal yet, and a later signal
// replaces an earlier one.
volatile std::sig_atomic_t caught = 0;

extern "C" void onStopSignal(int signal)
{
    caught = signal;
}

} // namespace

CatchStopSignals::CatchStopSignals()
{
    // Cleared before the handlers go in, so a signal that arrives during the set-up is kept.
    caught = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait on children's pipes returns, and the run looks at the flag.
    action.sa_flags = 0;
    sigaction(SIGTERM, &action, &before_[0]);
    sigaction(SIGINT, &action, &before_[1]);
}

CatchStopSignals::~CatchStopSignals()
{
    sigaction(SIGTERM, &before_[0], nullptr);
    sigaction(SIGINT, &before_[1], nullptr);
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
                                     : "a signal");
    // SIGINT is 2 and gives 130; SIGTERM is 15 and gives 143.
    return 128 + signal;
}

} // namespace shoal
