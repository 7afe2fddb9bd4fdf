#include "game/app/jni/JniJavaSide.h"

#include <cstdio>

#include "engine/base/Log.h"

namespace {

// Detaches, when its thread ends, a thread that env() attached.
struct Attachment {
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local Attachment attachment;

// The attach calls take JNIEnv** in Android's headers and void** in the JDK's.
#ifdef __ANDROID__
JNIEnv** envOut(JNIEnv** env) {
    return env;
}
#else
void** envOut(JNIEnv** env) {
    return reinterpret_cast<void**>(env);
}
#endif

void toStderr(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace

bool JniJavaSide::bind(JavaVM* vm, JNIEnv* env, jclass bridge) {
    // java.lang is always there; a failure here means the VM is unusable, and nothing is kept.
    jclass string = env->FindClass("java/lang/String");
    if (!string) {
        env->ExceptionClear();
        return false;
    }
    stringFromBytes_ = env->GetMethodID(string, "<init>", "([BLjava/lang/String;)V");
    stringToBytes_ =
        stringFromBytes_ ? env->GetMethodID(string, "getBytes", "(Ljava/lang/String;)[B") : nullptr;
    jclass object = stringToBytes_ ? env->FindClass("java/lang/Object") : nullptr;
    toString_ = object ? env->GetMethodID(object, "toString", "()Ljava/lang/String;") : nullptr;
    if (object) env->DeleteLocalRef(object);
    jstring charset = toString_ ? env->NewStringUTF("UTF-8") : nullptr;
    if (charset) {
        // Each of these fails only when the VM is out of memory; then none of them is kept.
        string_ = static_cast<jclass>(env->NewGlobalRef(string));
        charset_ = static_cast<jstring>(env->NewGlobalRef(charset));
        bridge_ = static_cast<jclass>(env->NewGlobalRef(bridge));
    }
    env->DeleteLocalRef(string);
    if (charset) env->DeleteLocalRef(charset);
    if (!string_ || !charset_ || !bridge_) {
        env->ExceptionClear();
        unbind(env);
        return false;
    }

    // Looked up once: a class's methods cannot change while it is loaded. A new bind may bring
    // another class, so nothing found for the last one is kept.
    forgetLookups();
    log_ = env->GetStaticMethodID(bridge, "log", "(Ljava/lang/String;)V");
    if (!log_) env->ExceptionClear();
    vm_ = vm;
    return true;
}

void JniJavaSide::unbind(JNIEnv* env) {
    auto drop = [env](auto& ref) {
        if (ref) env->DeleteGlobalRef(ref);
        ref = nullptr;
    };
    drop(bridge_);
    drop(string_);
    drop(charset_);
    stringFromBytes_ = stringToBytes_ = toString_ = log_ = nullptr;
    vm_ = nullptr;
    forgetLookups();
}

void JniJavaSide::forgetLookups() {
    const std::lock_guard lock(lookupsLock_);
    lookups_.clear();
}

JNIEnv* JniJavaSide::env() const {
    if (!vm_) return nullptr;
    JNIEnv* env = nullptr;
    const jint state = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (state == JNI_OK) return env;
    if (state != JNI_EDETACHED) return nullptr;
    // A daemon does not keep the VM from shutting down.
    JavaVMAttachArgs args{JNI_VERSION_1_4, const_cast<char*>("wyrmwing native"), nullptr};
    if (vm_->AttachCurrentThreadAsDaemon(envOut(&env), &args) != JNI_OK) return nullptr;
    attachment.vm = vm_;
    return env;
}

jmethodID JniJavaSide::staticMethod(JNIEnv* env, const char* name, const char* signature) const {
    {
        const std::lock_guard lock(lookupsLock_);
        for (const Lookup& l : lookups_)
            if (l.name == name && l.signature == signature) return l.method;
    }
    // Looked up outside the lock: finding a method may run the class's initialiser, which may call
    // back into the game. Two threads that race here both find the same answer.
    jmethodID method = env->GetStaticMethodID(bridge_, name, signature);
    if (!method) env->ExceptionClear();  // NoSuchMethodError: this Java side does without the call
    const std::lock_guard lock(lookupsLock_);
    lookups_.push_back({name, signature, method});
    return method;
}

std::optional<bool> JniJavaSide::getSoundSet() {
    JNIEnv* env = this->env();
    jmethodID method = env ? staticMethod(env, "getSoundSet", "()Z") : nullptr;
    if (!method) return std::nullopt;
    const jboolean on = env->CallStaticBooleanMethod(bridge_, method);
    if (clearThrown(env, "getSoundSet")) return std::nullopt;
    return on == JNI_TRUE;
}

std::string JniJavaSide::getLanguage() {
    JNIEnv* env = this->env();
    jmethodID method = env ? staticMethod(env, "getLanguage", "()Ljava/lang/String;") : nullptr;
    if (!method) return "none";
    auto answer = static_cast<jstring>(env->CallStaticObjectMethod(bridge_, method));
    if (clearThrown(env, "getLanguage")) return "none";
    std::string name = answer ? utf8(env, answer) : "none";
    if (answer) env->DeleteLocalRef(answer);
    return name;
}

bool JniJavaSide::doPay(int pack) {
    JNIEnv* env = this->env();
    const jvalue args[] = {{.i = static_cast<jint>(pack)}};
    return env && callVoid(env, "doPay", "(I)V", args);
}

bool JniJavaSide::payCredited(int pack) {
    JNIEnv* env = this->env();
    const jvalue args[] = {{.i = static_cast<jint>(pack)}};
    return env && callVoid(env, "payCredited", "(I)V", args);
}

bool JniJavaSide::payRestore(int pack) {
    JNIEnv* env = this->env();
    const jvalue args[] = {{.i = static_cast<jint>(pack)}};
    return env && callVoid(env, "payRestore", "(I)V", args);
}

bool JniJavaSide::keyExit() {
    JNIEnv* env = this->env();
    const jvalue none[1] = {};
    return env && callVoid(env, "keyExit", "()V", none);
}

bool JniJavaSide::callVoid(JNIEnv* env, const char* name, const char* signature, const jvalue* args) const {
    jmethodID method = staticMethod(env, name, signature);
    if (!method) return false;
    env->CallStaticVoidMethodA(bridge_, method, args);
    clearThrown(env, name);
    return true;
}

void JniJavaSide::forwardLog(std::string_view line) const {
    JNIEnv* env = log_ ? this->env() : nullptr;
    // No Java call may be made while an exception is pending: such a line goes to stderr.
    jstring text = env && !env->ExceptionCheck() ? newString(env, line) : nullptr;
    if (!text) {
        toStderr(line);
        return;
    }
    env->CallStaticVoidMethod(bridge_, log_, text);
    env->DeleteLocalRef(text);
    const std::string what = takeThrown(env);
    if (!what.empty()) {
        toStderr(line);
        std::fprintf(stderr, "GameBridge.log threw %s\n", what.c_str());
    }
}

jstring JniJavaSide::newString(JNIEnv* env, std::string_view utf8) const {
    const auto size = static_cast<jsize>(utf8.size());
    jbyteArray bytes = env->NewByteArray(size);
    if (!bytes) {
        env->ExceptionClear();
        return nullptr;
    }
    env->SetByteArrayRegion(bytes, 0, size, reinterpret_cast<const jbyte*>(utf8.data()));
    auto text = static_cast<jstring>(env->NewObject(string_, stringFromBytes_, bytes, charset_));
    const bool failed = env->ExceptionCheck() || !text;
    env->DeleteLocalRef(bytes);
    if (!failed) return text;
    env->ExceptionClear();
    if (text) env->DeleteLocalRef(text);
    return nullptr;
}

std::string JniJavaSide::utf8(JNIEnv* env, jstring text) const {
    if (!text) return {};
    auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(text, stringToBytes_, charset_));
    if (env->ExceptionCheck() || !bytes) {
        env->ExceptionClear();
        return {};
    }
    const jsize size = env->GetArrayLength(bytes);
    std::string out(static_cast<size_t>(size), '\0');
    env->GetByteArrayRegion(bytes, 0, size, reinterpret_cast<jbyte*>(out.data()));
    env->DeleteLocalRef(bytes);
    return out;
}

std::string JniJavaSide::takeThrown(JNIEnv* env) const {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return {};
    env->ExceptionClear();
    auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString_));
    const bool failed = env->ExceptionCheck() || !text;
    env->DeleteLocalRef(thrown);
    if (failed) {
        env->ExceptionClear();  // its toString() failed too
        return "an exception";
    }
    std::string what = utf8(env, text);
    env->DeleteLocalRef(text);
    return what.empty() ? "an exception" : what;
}

bool JniJavaSide::clearThrown(JNIEnv* env, const char* method) const {
    const std::string what = takeThrown(env);
    if (what.empty()) return false;
    kite::log("GameBridge.%s threw %s", method, what.c_str());
    return true;
}
