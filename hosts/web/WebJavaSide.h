#pragma once
#include <optional>
#include <string>

#include "engine/platform/JavaSide.h"
#include "engine/platform/JavaSound.h"

namespace web {

// The Java side of the browser: every method goes to the page's `Module.javaSide`
// (js/java-side.js), and every sound method to its Web Audio player.
class WebJavaSide : public kite::JavaSide {
  public:
    std::optional<bool> getSoundSet() override;
    bool doPay(int pack) override;
    bool payCredited(int pack) override;
    bool payRestore(int pack) override;
    std::string getLanguage() override;
    bool keyExit() override;
};

class WebJavaSound : public kite::JavaSound {
  public:
    bool preloadEffect(const std::string& name) override;
    bool playEffect(const std::string& name) override;
    bool stopEffects() override;
    bool playMusic(const std::string& name, bool loop) override;
    bool stopMusic(bool release) override;
    bool pauseMusic() override;
    bool resumeMusic() override;
    bool setMusicVolume(float volume) override;
    bool setEffectsVolume(float volume) override;
};

}  // namespace web
