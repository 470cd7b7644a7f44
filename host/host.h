#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The host the game runs in, behind the one interface every platform answers: a static method
// of the host activity, named with its JNI signature. The Java bridge calls the real method;
// the desktop program answers the calls itself; the logging host prints them.
class HostBridge {
public:
    virtual ~HostBridge() = default;
    // Calls the method; a method or class that the host lacks is skipped silently.
    virtual void callStatic(const char* method, const char* signature, std::optional<int> arg) = 0;
};

// Prints one line per call ("host: onSubmitScore 7") on `out`, then hands the call to `next`
// when there is one: the --host-log switch of the desktop program.
class LoggingHost : public HostBridge {
public:
    explicit LoggingHost(std::unique_ptr<HostBridge> next = nullptr, std::FILE* out = stdout);
    void callStatic(const char* method, const char* signature, std::optional<int> arg) override;

private:
    std::unique_ptr<HostBridge> next_;
    std::FILE* out_;
};

struct HostCall {
    double time = 0; // stage time of the call
    std::string name;
    std::optional<int> arg;
};

// The four operations the game calls.
void onSubmitScore(int totalRating); // "(I)V"
void onLeaderboard();                // "()V"
void onRate();                       // "()V"
void loadFullAds();                  // "()V"

// The host in use: none by default (every call skipped, as for a missing method).
void setBridge(std::unique_ptr<HostBridge> bridge);
// Every call made so far on this thread, whatever the host did with it, while the log is kept.
// The log and whether it is kept are per thread, as the stage whose clock stamps the calls.
const std::vector<HostCall>& callLog();
void clearCallLog();
// Kept unless a run says otherwise: tests and dumps read it, but a game that nobody inspects
// would hold one entry per advertisement request for as long as it runs. Off also clears it.
void keepCallLog(bool on);
bool keepsCallLog();

} // namespace host
