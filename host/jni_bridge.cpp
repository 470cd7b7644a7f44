#include "host/jni_bridge.h"

#include <cstdlib>

namespace host {
namespace {
bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$';
}

// Detaches the threads that the bridge attached when they end, so the VM can shut down.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread()
    {
        if (vm != nullptr) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local AttachedThread attachedThread;

void clearPendingException(JNIEnv* env)
{
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    }
}
} // namespace

bool isPlainClassPath(const std::string& path)
{
    if (path.empty() || path.size() > 512 || path.front() == '/' || path.back() == '/') {
        return false;
    }
    char previous = '\0';
    for (char c : path) {
        if (c == '/' ? previous == '/' : !isNameChar(c)) {
            return false;
        }
        previous = c;
    }
    return true;
}

std::string hostClassPath(const std::string& configured)
{
    if (isPlainClassPath(configured)) {
        return configured;
    }
    const char* fromEnvironment = std::getenv(kHostClassVariable);
    if (fromEnvironment != nullptr && isPlainClassPath(fromEnvironment)) {
        return fromEnvironment;
    }
    return kDefaultHostClass;
}

JniHostBridge::JniHostBridge(JavaVM* vm, const std::string& classPath)
    : vm_(vm), classPath_(hostClassPath(classPath))
{
}

JniHostBridge::JniHostBridge(JNIEnv* env, const std::string& classPath)
    : env_(env), classPath_(hostClassPath(classPath))
{
}

JNIEnv* JniHostBridge::currentEnv() const
{
    if (env_ != nullptr) {
        return env_;
    }
    if (vm_ == nullptr) {
        return nullptr;
    }
    void* env = nullptr;
    const jint state = vm_->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    if (state != JNI_EDETACHED || vm_->AttachCurrentThread(&env, nullptr) != JNI_OK) {
        return nullptr;
    }
    attachedThread.vm = vm_;
    return static_cast<JNIEnv*>(env);
}

void JniHostBridge::callStatic(const char* method, const char* signature, std::optional<int> arg)
{
    JNIEnv* env = currentEnv();
    if (env == nullptr) {
        return;
    }
    // No JNI function may be called with an exception pending, and none of ours is the
    // game's business: it has no Java code of its own.
    clearPendingException(env);

    jclass hostClass = env->FindClass(classPath_.c_str());
    if (hostClass == nullptr) {
        clearPendingException(env);
        return;
    }
    jmethodID id = env->GetStaticMethodID(hostClass, method, signature);
    if (id == nullptr) {
        clearPendingException(env);
        env->DeleteLocalRef(hostClass);
        return;
    }
    // An array rather than varargs: the call reads the one slot whether or not the signature
    // takes the integer, never a missing argument.
    jvalue args[1];
    args[0].i = static_cast<jint>(arg.value_or(0));
    env->CallStaticVoidMethodA(hostClass, id, args);
    clearPendingException(env);
    env->DeleteLocalRef(hostClass);
}

} // namespace host
