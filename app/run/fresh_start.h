#pragma once

namespace shoal {

// Puts every global the game keeps back to what a newly started process holds, the shared
// generator included, so that several runs in one process (tests, the bots) each replay as a
// run of their own would.
void resetGameGlobals();

// What the splash and the main menu would have prepared for a game screen started directly:
// screen size and scale factors, both target tables, fresh progress with level 1 open.
void prepareDirectGame(int width, int height);

// For the length of a run: whether the host calls and the sounds are kept in their logs. The
// settings it found are put back at its end.
class LogsKept {
public:
    LogsKept(bool hostCalls, bool sounds);
    ~LogsKept();
    LogsKept(const LogsKept&) = delete;
    LogsKept& operator=(const LogsKept&) = delete;

private:
    bool hostCalls_, sounds_;
};

} // namespace shoal
