#pragma once

// A fresh start of the game's state is resetSession() (shell/session.h).
namespace shoal {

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
