#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host {

// One static method of the host activity, looked up by name and JNI signature.
class HostBridge {
public:
    virtual ~HostBridge() = default;
    // Calls the method; a method or class that the host lacks is skipped silently.
    virtual void callStatic(const char* method, const char* signature, std::optional<int> arg) = 0;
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

// The bridge in use: none by default (every call skipped, as for a missing method).
void setBridge(std::unique_ptr<HostBridge> bridge);
// Print one line per call on standard output (the desktop's --host-log switch).
void setEcho(bool on);
// Every call made so far, whatever the bridge did with it, while the log is kept.
const std::vector<HostCall>& callLog();
void clearCallLog();
// Kept unless a run says otherwise: tests and dumps read it, but a game that nobody inspects
// would hold one entry per advertisement request for as long as it runs. Off also clears it.
void keepCallLog(bool on);
bool keepsCallLog();

} // namespace host
