/*
 * Runs the JNI bridge against a real Java VM and a recording Java class, then reads back which
 * calls arrived. The VM is created once and kept, with its JNI checker on and its output gathered
 * in a string, so misuse shows up as unexpected text. Taking the calls or the output also empties
 * them, which keeps one test's results out of the next. The class path test at the end needs no
 * VM.
 */
#include "host/jni_bridge.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#ifndef SHOAL_TEST_JAVA_CLASSES
#error "SHOAL_TEST_JAVA_CLASSES must name the folder of the compiled test host classes"
#endif

namespace {
constexpr const char* kHostClass = "org/shoal/test/RecordingHost";

// Everything the VM prints, including the warnings of its JNI checker.
std::mutex vmOutputMutex;
std::string vmOutput;

// Has the shape of vfprintf because the VM calls it in that function's place. Text beyond 2047
// characters is cut, while the returned length is the full one, as vsnprintf counts it. Formatting
// is done before the lock is taken, and the lock is there because the VM may print from its own
// threads.
jint JNICALL captureVmOutput(FILE*, const char* format, va_list args)
{
    char line[2048];
    const int length = std::vsnprintf(line, sizeof line, format, args);
    std::lock_guard<std::mutex> lock(vmOutputMutex);
    vmOutput += line;
    return length;
}

// Swapping under the lock reads and empties in one step, so a line printed meanwhile lands either
// in this take or in the next.
std::string takeVmOutput()
{
    std::lock_guard<std::mutex> lock(vmOutputMutex);
    std::string taken;
    taken.swap(vmOutput);
    return taken;
}

// One VM for the whole program: a process can create only one. It checks every JNI call
// (-Xcheck:jni) and reports misuse, a reference leak included, through captureVmOutput.
JavaVM* vm = nullptr;
// A JNIEnv belongs to one thread, here the one that created the VM. Code on another thread has to
// start from vm instead.
JNIEnv* mainEnv = nullptr;

class JniBridge : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Suite setup runs again when the tests are repeated in one process, and a second VM could
        // not be created.
        if (vm != nullptr) {
            return;
        }
        // The options point into this string, so it must live until JNI_CreateJavaVM returns.
        std::string classPath = std::string("-Djava.class.path=") + SHOAL_TEST_JAVA_CLASSES;
        JavaVMOption options[3] = {};
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        options[2].optionString = const_cast<char*>("vfprintf");
        options[2].extraInfo = reinterpret_cast<void*>(&captureVmOutput);
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        // An option the VM does not know makes creation fail, rather than letting the tests run
        // without the checker.
        args.ignoreUnrecognized = JNI_FALSE;
        void* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&vm, &env, &args), JNI_OK);
        mainEnv = static_cast<JNIEnv*>(env);
    }

    void SetUp() override
    {
        // If the VM could not be created, mainEnv is still null and the test stops here.
        ASSERT_NE(mainEnv, nullptr);
        // A value inherited from the shell would otherwise decide which class a bridge uses. The
        // two takes below throw away what earlier tests left.
        unsetenv(host::kHostClassVariable);
        takeCalls();
        takeVmOutput();
    }

    // The calls the Java host has seen since the last take, e.g. "onRate;onSubmitScore 7;".
    static std::string takeCalls()
    {
        // Talks to JNI directly, so the bridge under test is not used to check itself. The local
        // frame frees the class and string references when it is popped; otherwise they would pile
        // up on this thread, which does not return to Java.
        JNIEnv* env = mainEnv;
        env->PushLocalFrame(4);
        jclass host = env->FindClass(kHostClass);
        EXPECT_NE(host, nullptr);
        std::string calls;
        if (host != nullptr) {
            jmethodID take = env->GetStaticMethodID(host, "takeCalls", "()Ljava/lang/String;");
            auto text = static_cast<jstring>(env->CallStaticObjectMethod(host, take));
            EXPECT_FALSE(env->ExceptionCheck());
            // The characters are on loan from the VM, so they are copied before being released.
            const char* chars = env->GetStringUTFChars(text, nullptr);
            calls = chars;
            env->ReleaseStringUTFChars(text, chars);
        }
        env->PopLocalFrame(nullptr);
        return calls;
    }
};

TEST_F(JniBridge, TheFourGameCallsArriveWithTheirArgument)
{
    host::setBridge(std::make_unique<host::JniHostBridge>(mainEnv, kHostClass));
    host::onSubmitScore(7);
    host::onLeaderboard();
    host::onRate();
    host::loadFullAds();
    host::onSubmitScore(-2147483647 - 1);
    // Removing the bridge before the checks means that output from its destruction is covered too.
    host::setBridge(nullptr);

    EXPECT_EQ(takeCalls(), "onSubmitScore 7;onLeaderboard;onRate;loadFullAds;"
                           "onSubmitScore -2147483648;");
    EXPECT_FALSE(mainEnv->ExceptionCheck());
    EXPECT_EQ(takeVmOutput(), "");
}

TEST_F(JniBridge, WhatTheHostLacksIsSkippedAndNoExceptionIsLeftPending)
{
    struct Case {
        const char* what;
        const char* classPath;
        const char* method;
        const char* signature;
    };
    // JNI finds a static method by its exact name and signature, so each of these lookups fails
    // and raises a Java exception, which the bridge has to clear.
    const Case cases[] = {
        {"no such class", "org/shoal/test/NoSuchHost", "onRate", "()V"},
        {"no such method", kHostClass, "onShare", "()V"},
        {"argument the method does not take", kHostClass, "onRate", "(I)V"},
        {"argument missing", kHostClass, "onSubmitScore", "()V"},
        {"instance method", kHostClass, "instanceOnly", "()V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::JniHostBridge bridge(mainEnv, c.classPath);
        // Each case is tried without and with an argument, and neither call may reach Java.
        bridge.callStatic(c.method, c.signature, std::nullopt);
        bridge.callStatic(c.method, c.signature, 5);
        EXPECT_FALSE(mainEnv->ExceptionCheck());
        EXPECT_EQ(takeCalls(), "");
    }
    // And the bridge still works afterwards.
    host::JniHostBridge bridge(mainEnv, kHostClass);
    bridge.callStatic("onRate", "()V", std::nullopt);
    EXPECT_EQ(takeCalls(), "onRate;");
    EXPECT_EQ(takeVmOutput(), "");
}

TEST_F(JniBridge, AnExceptionThrownByTheHostIsCleared)
{
    host::JniHostBridge bridge(mainEnv, kHostClass);
    bridge.callStatic("failing", "()V", std::nullopt);
    EXPECT_FALSE(mainEnv->ExceptionCheck());
    // The second call shows that the bridge still works after the exception; "failing" is in the
    // list too because the method records itself before it throws.
    bridge.callStatic("onLeaderboard", "()V", std::nullopt);
    EXPECT_EQ(takeCalls(), "failing;onLeaderboard;");
}

// The JNI checker warns as soon as a local frame holds more live references than it was made
// for plus a margin of 32; a bridge that kept one class reference per call would trip it within
// the first few dozen of these calls.
TEST_F(JniBridge, ManyCallsLeaveNoLocalReferenceBehind)
{
    // The checker must see a leak when there is one, or its silence below proves nothing.
    ASSERT_EQ(mainEnv->PushLocalFrame(4), JNI_OK);
    // 64 references in a frame made for 4 pass the limit of 4 + 32 = 36, so the checker must warn.
    // Taking that warning also leaves the output empty for the real check below.
    for (int i = 0; i < 64; ++i) {
        mainEnv->FindClass(kHostClass);
    }
    mainEnv->PopLocalFrame(nullptr);
    ASSERT_NE(takeVmOutput().find("JNI local refs"), std::string::npos);

    host::JniHostBridge present(mainEnv, kHostClass);
    host::JniHostBridge absent(mainEnv, "org/shoal/test/NoSuchHost");
    ASSERT_EQ(mainEnv->PushLocalFrame(4), JNI_OK);
    // Each round goes through four outcomes: a delivered call, a missing method, a thrown
    // exception and a missing class. One reference leaked per round would pass the limit of 36 in
    // round 37.
    for (int i = 0; i < 2500; ++i) {
        present.callStatic("onSubmitScore", "(I)V", i);
        present.callStatic("onShare", "()V", std::nullopt);
        present.callStatic("failing", "()V", std::nullopt);
        absent.callStatic("onRate", "()V", std::nullopt);
    }
    mainEnv->PopLocalFrame(nullptr);

    EXPECT_EQ(takeVmOutput(), "");
    const std::string calls = takeCalls();
    // The first 32 characters are 16 for "onSubmitScore 0;", 8 for "failing;" and 8 of the next
    // round, so the skipped calls left nothing between them.
    EXPECT_EQ(calls.substr(0, 32), "onSubmitScore 0;failing;onSubmit");
    EXPECT_NE(calls.find("onSubmitScore 2499;failing;"), std::string::npos);
}

TEST_F(JniBridge, ABridgeOnTheVmAttachesOtherThreadsAndReadsTheClassFromTheEnvironment)
{
    // The environment is changed before the thread starts and after it is joined, since changing
    // it while another thread reads it is a data race.
    setenv(host::kHostClassVariable, kHostClass, 1);
    std::thread game([] {
        // Given the VM rather than an env, the bridge has to obtain one for this thread. It is
        // also destroyed here, before the thread ends.
        host::JniHostBridge bridge(vm);
        EXPECT_EQ(bridge.classPath(), kHostClass);
        bridge.callStatic("onSubmitScore", "(I)V", 42);
        bridge.callStatic("onRate", "()V", std::nullopt);
    });
    game.join();
    unsetenv(host::kHostClassVariable);

    EXPECT_EQ(takeCalls(), "onSubmitScore 42;onRate;");
    EXPECT_EQ(takeVmOutput(), "");
}

TEST(HostClassPath, ConfiguredThenEnvironmentThenDefaultAndOnlyPlainNames)
{
    unsetenv(host::kHostClassVariable);
    EXPECT_EQ(host::hostClassPath(), "org/shoal/game/ShoalActivity");
    EXPECT_EQ(host::hostClassPath("com/example/Game"), "com/example/Game");

    // The dollar sign is accepted because Java uses it in the names of nested classes.
    setenv(host::kHostClassVariable, "net/example/Host$Inner", 1);
    EXPECT_EQ(host::hostClassPath(), "net/example/Host$Inner");
    EXPECT_EQ(host::hostClassPath("com/example/Game"), "com/example/Game");

    for (const char* bad : {"", "/abs/Host", "a//b", "a/b/", "a.b.C", "a/../b", "a;b", "a b"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(host::isPlainClassPath(bad));
        // The bad name is put in the environment and then also passed in, so the last check has
        // both sources refused and must reach the default.
        setenv(host::kHostClassVariable, bad, 1);
        EXPECT_EQ(host::hostClassPath(), "org/shoal/game/ShoalActivity");
        EXPECT_EQ(host::hostClassPath(bad), "org/shoal/game/ShoalActivity");
    }
    unsetenv(host::kHostClassVariable);
}
} // namespace
