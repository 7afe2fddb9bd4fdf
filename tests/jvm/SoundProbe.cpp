// Test-only: asks libwyrmwing's audio for each kind of request, as the game's screens would, so the
// JVM tests can watch what reaches the Java side's sound methods.
#include <jni.h>

#include <functional>
#include <map>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Director.h"

namespace {

struct Request {
    std::string name;
    bool flag;
    float volume;
};

std::string text(JNIEnv* env, jstring s) {
    const char* chars = s ? env->GetStringUTFChars(s, nullptr) : nullptr;
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(s, chars);
    return out;
}

const std::map<std::string, std::function<void(kite::Audio&, const Request&)>>& requests() {
    static const std::map<std::string, std::function<void(kite::Audio&, const Request&)>> table = {
        {"preloadEffect", [](kite::Audio& a, const Request& r) { a.preloadEffect(r.name); }},
        {"playEffect", [](kite::Audio& a, const Request& r) { a.playEffect(r.name); }},
        {"stopEffects", [](kite::Audio& a, const Request&) { a.stopEffects(); }},
        {"playMusic", [](kite::Audio& a, const Request& r) { a.playMusic(r.name, r.flag); }},
        {"stopMusic", [](kite::Audio& a, const Request& r) { a.stopMusic(r.flag); }},
        {"pauseMusic", [](kite::Audio& a, const Request&) { a.pauseMusic(); }},
        {"resumeMusic", [](kite::Audio& a, const Request&) { a.resumeMusic(); }},
        {"setMusicVolume", [](kite::Audio& a, const Request& r) { a.setMusicVolume(r.volume); }},
        {"setEffectsVolume", [](kite::Audio& a, const Request& r) { a.setEffectsVolume(r.volume); }},
    };
    return table;
}

}  // namespace

extern "C" {

// False for an operation the audio does not have.
JNIEXPORT jboolean JNICALL Java_com_wyrmwing_jvmtest_SoundProbe_request(JNIEnv* env, jclass, jstring op,
                                                                        jstring name, jboolean flag,
                                                                        jfloat volume) {
    auto it = requests().find(text(env, op));
    if (it == requests().end()) return JNI_FALSE;
    it->second(kite::Director::shared().audio(), {text(env, name), flag == JNI_TRUE, volume});
    return JNI_TRUE;
}

// The effect played `times` times in one native call, as a frame full of hits plays it: whatever a
// call leaves behind in the frame piles up here.
JNIEXPORT void JNICALL Java_com_wyrmwing_jvmtest_SoundProbe_burst(JNIEnv* env, jclass, jstring name,
                                                                  jint times) {
    const std::string effect = text(env, name);
    for (jint i = 0; i < times; ++i) kite::Director::shared().audio().playEffect(effect);
}

}  // extern "C"
