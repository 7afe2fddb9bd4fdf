#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/assets/ContentFiles.h"
#include "engine/audio/Audio.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace kite {

// Sound through SDL_mixer. When no audio device opens, it says so once and stays silent. A sound
// that cannot be found or decoded is reported once, naming it, and then skipped. Keep one alive at
// a time: SDL_mixer's device is process-wide.
class SdlAudio : public Audio {
  public:
    // Content name → file path; empty when there is no such file.
    using Resolver = std::function<std::string(const std::string&)>;

    explicit SdlAudio(Resolver resolve);
    explicit SdlAudio(const ContentFiles& files)
        : SdlAudio([&files](const std::string& name) { return files.fullPath(name); }) {}
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // False when no device opened.
    bool isOpen() const { return open_; }
    // The track playMusic last started and stopMusic has not released; empty for none.
    const std::string& musicName() const { return musicName_; }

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
    struct FreeChunk {
        void operator()(Mix_Chunk* c) const;
    };
    struct FreeMusic {
        void operator()(_Mix_Music* m) const;
    };

    Mix_Chunk* effect(const std::string& name);
    // The file behind a name, or empty (reported once per name) when it is missing.
    std::string locate(const std::string& name);

    Resolver resolve_;
    bool subsystem_ = false, open_ = false;
    std::unordered_map<std::string, std::unique_ptr<Mix_Chunk, FreeChunk>> effects_;
    std::set<std::string> reported_;
    std::unique_ptr<_Mix_Music, FreeMusic> music_;
    std::string musicName_;
};

}  // namespace kite
