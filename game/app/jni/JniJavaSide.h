#pragma once
#include <jni.h>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/JavaSide.h"

// The Java side over JNI: the static methods of the GameBridge class, looked up by name and signature
// the first time each is used after a bind (found or missing, the answer is kept until the next
// bind) and called on the calling thread. A missing method is skipped; whatever a Java method throws
// is cleared and logged, and the game goes on. It also carries the engine's log lines to
// GameBridge.log.
class JniJavaSide : public kite::JavaSide {
  public:
    // Keeps the VM and a global reference to the bridge class (a local reference from FindClass).
    // False when Java's own string classes are not usable, which leaves the side unbound.
    bool bind(JavaVM* vm, JNIEnv* env, jclass bridge);
    // Deletes the global references bind made and leaves the side unbound.
    void unbind(JNIEnv* env);

    std::optional<bool> getSoundSet() override;
    std::string getLanguage() override;
    bool doPay(int pack) override;
    bool payCredited(int pack) override;
    bool payRestore(int pack) override;
    bool keyExit() override;

    // One log line to GameBridge.log, or to stderr when the method is missing or Java cannot be
    // reached. It runs under the engine's log lock, so it never logs itself.
    void forwardLog(std::string_view line) const;

    // The calling thread's JNI environment. A thread Java has not seen is attached as a daemon and
    // detached when it ends. nullptr while unbound or when the VM refuses.
    JNIEnv* env() const;

    // Strings cross in UTF-8 through Java's own codec, so bytes that are not UTF-8 turn into
    // replacement characters instead of upsetting JNI. newString gives a local reference or nullptr.
    jstring newString(JNIEnv* env, std::string_view utf8) const;
    std::string utf8(JNIEnv* env, jstring text) const;

    // Calls GameBridge's static void method with the arguments (as many as the signature takes).
    // What it throws is cleared and logged. False when this Java side has no such method.
    bool callVoid(JNIEnv* env, const char* name, const char* signature, const jvalue* args) const;

    // Clears a pending Java exception and describes it; empty when none was pending.
    std::string takeThrown(JNIEnv* env) const;
    // Clears a pending Java exception and logs it as thrown by the named GameBridge method.
    // True when there was one.
    bool clearThrown(JNIEnv* env, const char* method) const;

  private:
    // The bridge's static method, or nullptr when it has none. Looked up once per bind: a Java side
    // that lacks a method would otherwise raise and clear a NoSuchMethodError on every call, and a
    // battle plays dozens of effects a second.
    jmethodID staticMethod(JNIEnv* env, const char* name, const char* signature) const;
    void forgetLookups();

    struct Lookup {
        std::string name, signature;
        jmethodID method;  // nullptr: this Java side has no such method
    };
    mutable std::mutex lookupsLock_;
    mutable std::vector<Lookup> lookups_;

    JavaVM* vm_ = nullptr;
    jclass bridge_ = nullptr;    // global reference
    jclass string_ = nullptr;    // global reference to java.lang.String
    jstring charset_ = nullptr;  // global reference to "UTF-8"
    jmethodID stringFromBytes_ = nullptr;
    jmethodID stringToBytes_ = nullptr;
    jmethodID toString_ = nullptr;
    jmethodID log_ = nullptr;  // GameBridge.log(String), when the Java side has it
};
