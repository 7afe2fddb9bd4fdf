#pragma once
#include <set>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/platform/JavaSound.h"

namespace kite {

// Sound played by the app's Java side: every request goes to its sound methods, and one the Java
// side lacks is skipped without a word (the game goes on silent). Only content names cross: a name
// that could point outside the content pack (absolute, "..", a backslash or a scheme) is refused
// with one log line per name, so the Java side never opens a file the game did not ship.
class JavaSideAudio : public Audio {
  public:
    explicit JavaSideAudio(JavaSound& java) : java_(java) {}

    // True for a relative name inside the content pack ("sound/click.wav").
    static bool isContentName(const std::string& name);

    void preloadEffect(const std::string& name) override;
    void playEffect(const std::string& name) override;
    void stopEffects() override;
    void playMusic(const std::string& name, bool loop) override;
    void stopMusic(bool release) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;

  private:
    // False (reported once per name) when the name may not cross.
    bool admit(const std::string& name);

    JavaSound& java_;
    std::set<std::string> refused_;
};

}  // namespace kite
