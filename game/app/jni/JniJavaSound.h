#pragma once
#include <jni.h>

#include <string>

#include "engine/platform/JavaSound.h"
#include "game/app/jni/JniJavaSide.h"

// The Java side's sound methods over JNI: static void methods of GameBridge, found by name and
// signature once per bind of the Java side, as the other Java-side calls are. A missing one is
// skipped; what one throws is cleared and logged.
class JniJavaSound : public kite::JavaSound {
  public:
    explicit JniJavaSound(const JniJavaSide& java) : java_(java) {}

    bool preloadEffect(const std::string& name) override;
    bool playEffect(const std::string& name) override;
    bool stopEffects() override;
    bool playMusic(const std::string& name, bool loop) override;
    bool stopMusic(bool release) override;
    bool pauseMusic() override;
    bool resumeMusic() override;
    bool setMusicVolume(float volume) override;
    bool setEffectsVolume(float volume) override;

  private:
    bool call(const char* method, const char* signature, jvalue arg = {}) const;
    // The name crosses as a Java string, followed by the flag where the signature takes one.
    bool callNamed(const char* method, const char* signature, const std::string& name,
                   bool flag = false) const;

    const JniJavaSide& java_;
};

// Hands the game's sound to the Java side's players from now on, for the whole process.
void playSoundThroughJava(const JniJavaSide& java);
