#pragma once
#include <string>

namespace kite {

// The sound methods of the app's Java side, which plays through the platform's own players. Names
// are the game's content names ("sound/click.wav"): the Java side finds the files in its copy of
// the content. Each call reports whether the method was found; a missing one is skipped.
class JavaSound {
  public:
    virtual ~JavaSound() = default;
    virtual bool preloadEffect(const std::string& name) = 0;
    virtual bool playEffect(const std::string& name) = 0;
    virtual bool stopEffects() = 0;
    virtual bool playMusic(const std::string& name, bool loop) = 0;
    virtual bool stopMusic(bool release) = 0;
    virtual bool pauseMusic() = 0;
    virtual bool resumeMusic() = 0;
    virtual bool setMusicVolume(float volume) = 0;
    virtual bool setEffectsVolume(float volume) = 0;
};

}  // namespace kite
