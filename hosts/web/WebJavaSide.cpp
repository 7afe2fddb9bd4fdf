/*
 * Carries the game's platform calls from C++ into the page's JavaScript. The class methods call
 * small EM_JS functions, several of which take a number that selects the JavaScript method, so the
 * enums and the JavaScript must agree. Where a method returns a plain bool, true means the call
 * was handed over, not that a payment or sound succeeded; a payment's answer comes back separately
 * through ww_pay_answer.
 */
#include "hosts/web/WebJavaSide.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

// clang-format off
EM_JS(int, ww_java_sound_set, (), { return Module.javaSide.getSoundSet() ? 1 : 0; });
// The number indexes this list, so 1 runs payCredited; call() keeps the page's object as `this`.
EM_JS(void, ww_java_pay, (int method, int pack), {
    const side = Module.javaSide;
    [side.doPay, side.payCredited, side.payRestore][method].call(side, pack);
});
// The size counts UTF-8 bytes plus the terminator, so "é" needs 3. The block lives on the wasm
// heap and the caller must free it.
EM_JS(char*, ww_java_language, (), {
    const text = String(Module.javaSide.getLanguage());
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});
EM_JS(void, ww_java_exit, (), { Module.javaSide.keyExit(); });
// The name is copied into a JavaScript string at once, so its pointer need only last for the call.
// The flag means loop for 3 and release for 4.
EM_JS(void, ww_java_sound, (int method, const char* name, int flag), {
    const sound = Module.javaSide.sound;
    const text = name ? UTF8ToString(name) : "";
    switch (method) {
        case 0: sound.preloadEffect(text); break;
        case 1: sound.playEffect(text); break;
        case 2: sound.stopEffects(); break;
        case 3: sound.playMusic(text, flag !== 0); break;
        case 4: sound.stopMusic(flag !== 0); break;
        case 5: sound.pauseMusic(); break;
        case 6: sound.resumeMusic(); break;
    }
});
EM_JS(void, ww_java_volume, (int music, float volume), {
    if (music) Module.javaSide.sound.setMusicVolume(volume);
    else Module.javaSide.sound.setEffectsVolume(volume);
});
// clang-format on

namespace web {
namespace {

// Same order as the list in ww_java_pay; reordering one alone would call the wrong payment method.
enum PayMethod { kDoPay, kPayCredited, kPayRestore };
// Values 0 to 6 match the cases in ww_java_sound.
enum SoundMethod { kPreload, kPlayEffect, kStopEffects, kPlayMusic, kStopMusic, kPauseMusic, kResumeMusic };

bool sound(SoundMethod method, const std::string& name = {}, bool flag = false) {
    ww_java_sound(method, name.c_str(), flag ? 1 : 0);
    return true;
}

}  // namespace

std::optional<bool> WebJavaSide::getSoundSet() {
    // Always holds a value here, never nullopt.
    return ww_java_sound_set() != 0;
}
bool WebJavaSide::doPay(int pack) {
    ww_java_pay(kDoPay, pack);
    return true;
}
bool WebJavaSide::payCredited(int pack) {
    ww_java_pay(kPayCredited, pack);
    return true;
}
bool WebJavaSide::payRestore(int pack) {
    ww_java_pay(kPayRestore, pack);
    return true;
}
std::string WebJavaSide::getLanguage() {
    // Frees the JavaScript side's block after the returned string has copied its text.
    std::unique_ptr<char, decltype(&std::free)> text(ww_java_language(), &std::free);
    return text.get();
}
bool WebJavaSide::keyExit() {
    ww_java_exit();
    return true;
}

bool WebJavaSound::preloadEffect(const std::string& name) {
    return sound(kPreload, name);
}
bool WebJavaSound::playEffect(const std::string& name) {
    return sound(kPlayEffect, name);
}
bool WebJavaSound::stopEffects() {
    return sound(kStopEffects);
}
bool WebJavaSound::playMusic(const std::string& name, bool loop) {
    return sound(kPlayMusic, name, loop);
}
bool WebJavaSound::stopMusic(bool release) {
    return sound(kStopMusic, {}, release);
}
bool WebJavaSound::pauseMusic() {
    return sound(kPauseMusic);
}
bool WebJavaSound::resumeMusic() {
    return sound(kResumeMusic);
}
bool WebJavaSound::setMusicVolume(float volume) {
    ww_java_volume(1, volume);
    return true;
}
bool WebJavaSound::setEffectsVolume(float volume) {
    ww_java_volume(0, volume);
    return true;
}

}  // namespace web
