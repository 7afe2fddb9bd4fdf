#pragma once
#include <string>
#include <vector>

namespace kite {

// Sound effects and one music track. Names are content names ("sound/click.wav"). Volumes run
// from 0 (silent) to 1 (as recorded).
class Audio {
  public:
    virtual ~Audio() = default;
    virtual void preloadEffect(const std::string& name) = 0;
    virtual void playEffect(const std::string& name) = 0;
    // Cuts every effect that is playing.
    virtual void stopEffects() = 0;
    // New music replaces the old.
    virtual void playMusic(const std::string& name, bool loop) = 0;
    virtual void stopMusic(bool release) = 0;
    // Holds the music where it is; resuming carries on from there. Resuming music that was not
    // paused (stopped, or never started) plays nothing.
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

// A volume a backend can use: within 0–1, and 0 for NaN.
inline float clampVolume(float volume) {
    return volume > 0 ? (volume < 1 ? volume : 1) : 0;
}

// Plays nothing.
class SilentAudio : public Audio {
  public:
    void preloadEffect(const std::string&) override {}
    void playEffect(const std::string&) override {}
    void stopEffects() override {}
    void playMusic(const std::string&, bool) override {}
    void stopMusic(bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    void setEffectsVolume(float) override {}
};

// Remembers every call, for tests and headless runs.
class RecordingAudio : public Audio {
  public:
    struct Call {
        std::string op, name;
        bool operator==(const Call&) const = default;
    };
    void preloadEffect(const std::string& name) override { calls.push_back({"preload", name}); }
    void playEffect(const std::string& name) override { calls.push_back({"effect", name}); }
    void stopEffects() override { calls.push_back({"stop-effects", ""}); }
    void playMusic(const std::string& name, bool loop) override {
        calls.push_back({loop ? "music-loop" : "music", name});
        music = name;
        musicPaused = false;
    }
    void stopMusic(bool release) override {
        calls.push_back({release ? "stop-release" : "stop", ""});
        music.clear();
        musicPaused = false;
    }
    void pauseMusic() override {
        calls.push_back({"pause-music", ""});
        musicPaused = !music.empty();
    }
    void resumeMusic() override {
        calls.push_back({"resume-music", ""});
        musicPaused = false;
    }
    void setMusicVolume(float volume) override {
        calls.push_back({"music-volume", ""});
        musicVolume = volume;
    }
    void setEffectsVolume(float volume) override {
        calls.push_back({"effects-volume", ""});
        effectsVolume = volume;
    }
    std::vector<Call> calls;
    std::string music;         // the track started last and not stopped, empty for none
    bool musicPaused = false;  // that track is held by pauseMusic
    float musicVolume = 1, effectsVolume = 1;
};

}  // namespace kite
