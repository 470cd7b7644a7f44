#pragma once

#include "host/host.h"

#include <jni.h>

#include <string>

namespace host {

// Our own host activity, used when nothing else is configured.
inline constexpr const char* kDefaultHostClass = "org/shoal/game/ShoalActivity";
// Names another host activity class, e.g. "com/example/MyActivity".
inline constexpr const char* kHostClassVariable = "SHOAL_HOST_CLASS";

// The class path to use: `configured` when given, else $SHOAL_HOST_CLASS, else the default.
// A name that is not a plain JNI class path (letters, digits, '_', '$', separated by single
// '/') is ignored in favour of the next choice.
std::string hostClassPath(const std::string& configured = {});
bool isPlainClassPath(const std::string& path);

// Calls static void methods of the host activity class. The class and the method are looked
// up on every call, and anything the host lacks or throws is swallowed.
class JniHostBridge : public HostBridge {
public:
    // Calls from any thread: a thread that is not yet attached to the VM is attached on its
    // first call and detached when it ends.
    explicit JniHostBridge(JavaVM* vm, const std::string& classPath = {});
    // Calls only from the thread that owns `env`.
    explicit JniHostBridge(JNIEnv* env, const std::string& classPath = {});

    void callStatic(const char* method, const char* signature, std::optional<int> arg) override;
    const std::string& classPath() const { return classPath_; }

private:
    JNIEnv* currentEnv() const;

    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
    std::string classPath_;
};

} // namespace host
