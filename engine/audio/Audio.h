#pragma once
#include <string>
#include <vector>

namespace kite {

// Sound effects and one music track. Names are content names ("sound/click.wav").
class Audio {
  public:
    virtual ~Audio() = default;
    virtual void preloadEffect(const std::string& name) = 0;
    virtual void playEffect(const std::string& name) = 0;
    // New music replaces the old.
    virtual void playMusic(const std::string& name, bool loop) = 0;
    virtual void stopMusic(bool release) = 0;
};

// Plays nothing.
class SilentAudio : public Audio {
  public:
    void preloadEffect(const std::string&) override {}
    void playEffect(const std::string&) override {}
    void playMusic(const std::string&, bool) override {}
    void stopMusic(bool) override {}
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
    void playMusic(const std::string& name, bool loop) override {
        calls.push_back({loop ? "music-loop" : "music", name});
        music = name;
    }
    void stopMusic(bool release) override {
        calls.push_back({release ? "stop-release" : "stop", ""});
        music.clear();
    }
    std::vector<Call> calls;
    std::string music;  // the track playing now, empty for none
};

}  // namespace kite
