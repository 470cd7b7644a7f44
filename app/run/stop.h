#pragma once

#include <csignal>

// SIGTERM, SIGINT, SIGHUP (the terminal closed) and SIGQUIT for the loops without a window
// (headless runs, balance runs, the screenshot): the signal only raises a flag, and each loop looks
// at it once a frame, so a run ends between two frames with its scratch files removed instead of
// dying halfway or running on. The window has its own: the signal is a quit event there.

namespace shoal {

// For as long as it lives, the four signals only raise the flag (lowered when it starts); the
// handlers that were there before (the default, or a library's own) come back afterwards. Made
// after such a library starts, it takes precedence over the library's handlers.
class CatchStopSignals {
public:
    CatchStopSignals();
    ~CatchStopSignals();
    CatchStopSignals(const CatchStopSignals&) = delete;
    CatchStopSignals& operator=(const CatchStopSignals&) = delete;

private:
    struct sigaction before_[4]{};
};

// The window library turns SIGTERM and SIGINT into a quit, but lets SIGHUP (the terminal the
// game was started from closed, a logout) and SIGQUIT kill the game with nothing saved. For as
// long as it lives, made after the library starts, those two are passed on as SIGTERM, so that
// they end the game through the same quit: the endless run recorded, the settings saved.
class HangupEndsLikeTerminate {
public:
    HangupEndsLikeTerminate();
    ~HangupEndsLikeTerminate();
    HangupEndsLikeTerminate(const HangupEndsLikeTerminate&) = delete;
    HangupEndsLikeTerminate& operator=(const HangupEndsLikeTerminate&) = delete;

private:
    struct sigaction before_[2]{};
};
// The signal that asked the run to stop, or 0.
int stopSignal();
inline bool stopRequested()
{
    return stopSignal() != 0;
}
// The exit code of a run ended by `signal`, as a shell reports it: 128 + its number. Says so
// on standard error.
int stoppedExitCode(int signal);

} // namespace shoal
