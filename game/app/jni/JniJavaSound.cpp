/*
 * Turns each sound request into a call of a static GameBridge method: the arguments are packed as
 * jvalues, and call or callNamed passes them to JniJavaSide::callVoid with the calling thread's
 * environment. True means the method was found, even if it threw.
 */
#include "game/app/jni/JniJavaSound.h"

#include "engine/audio/java/JavaSideAudio.h"
#include "engine/core/Director.h"

namespace {
jboolean javaBool(bool b) {
    return b ? JNI_TRUE : JNI_FALSE;
}
}  // namespace

bool JniJavaSound::call(const char* method, const char* signature, jvalue arg) const {
    JNIEnv* env = java_.env();
    // The single value serves as the argument array; under a "()V" signature JNI reads none of it.
    return env && java_.callVoid(env, method, signature, &arg);
}

bool JniJavaSound::callNamed(const char* method, const char* signature, const std::string& name,
                             bool flag) const {
    JNIEnv* env = java_.env();
    jstring text = env ? java_.newString(env, name) : nullptr;
    if (!text) return false;  // Java is out of reach or out of memory: this sound is skipped
    // The flag is always packed, but only playMusic's signature, with its Z, makes JNI read it.
    const jvalue args[] = {{.l = text}, {.z = javaBool(flag)}};
    const bool found = java_.callVoid(env, method, signature, args);
    // A natively attached thread has no return to Java that would free local references, so they
    // would pile up.
    env->DeleteLocalRef(text);
    return found;
}

bool JniJavaSound::preloadEffect(const std::string& name) {
    return callNamed("preloadEffect", "(Ljava/lang/String;)V", name);
}
bool JniJavaSound::playEffect(const std::string& name) {
    return callNamed("playEffect", "(Ljava/lang/String;)V", name);
}
bool JniJavaSound::stopEffects() {
    return call("stopEffects", "()V");
}
bool JniJavaSound::playMusic(const std::string& name, bool loop) {
    return callNamed("playMusic", "(Ljava/lang/String;Z)V", name, loop);
}
bool JniJavaSound::stopMusic(bool release) {
    return call("stopMusic", "(Z)V", {.z = javaBool(release)});
}
bool JniJavaSound::pauseMusic() {
    return call("pauseMusic", "()V");
}
bool JniJavaSound::resumeMusic() {
    return call("resumeMusic", "()V");
}
bool JniJavaSound::setMusicVolume(float volume) {
    return call("setMusicVolume", "(F)V", {.f = volume});
}
bool JniJavaSound::setEffectsVolume(float volume) {
    return call("setEffectsVolume", "(F)V", {.f = volume});
}

// JniJavaSound keeps only a reference, so java must outlive it. A second call reuses the objects
// of the first.
void playSoundThroughJava(const JniJavaSide& java) {
    // Kept for the whole process, as the Java side is: sound may still be asked for at exit.
    static auto* sound = new JniJavaSound(java);
    static auto* audio = new kite::JavaSideAudio(*sound);
    kite::Director::shared().setAudio(audio);
}
