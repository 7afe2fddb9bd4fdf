/*
 * Plays effects and one music track through SDL_mixer. Effects are decoded on first use and kept
 * by name until destruction, while music holds a single track that is replaced when another name
 * is played. Both share reported_, so a name that failed once, as either kind, is not tried again.
 */
#include "engine/audio/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/base/Log.h"

namespace kite {

void SdlAudio::FreeChunk::operator()(Mix_Chunk* c) const {
    Mix_FreeChunk(c);
}
void SdlAudio::FreeMusic::operator()(Mix_Music* m) const {
    Mix_FreeMusic(m);
}

SdlAudio::SdlAudio(Resolver resolve) : resolve_(std::move(resolve)) {
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    // The mixer is opened only once the audio subsystem is up; the two flags stay separate so that
    // the destructor undoes just what succeeded.
    open_ = subsystem_ && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    if (!open_) {
        warn("audio: no sound device, playing silently: %s", SDL_GetError());
        return;
    }
    // Up to 16 effects sound at once; a seventeenth finds no free channel.
    Mix_AllocateChannels(16);
}

SdlAudio::~SdlAudio() {
    if (open_) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
    }
    // Freed here by hand because members are destroyed after this body, when the mixer would
    // already be closed.
    music_.reset();
    effects_.clear();
    if (open_) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudio::locate(const std::string& name) {
    std::string path = resolve_ ? resolve_(name) : std::string();
    if (path.empty() && reported_.insert(name).second) warn("audio: missing sound %s", name.c_str());
    return path;
}

// The chunk stays owned by effects_, so callers must not free it. Null means no device, or a sound
// that is missing or undecodable.
Mix_Chunk* SdlAudio::effect(const std::string& name) {
    if (!open_) return nullptr;
    if (auto it = effects_.find(name); it != effects_.end()) return it->second.get();
    if (reported_.contains(name)) return nullptr;
    const std::string path = locate(name);
    if (path.empty()) return nullptr;
    std::unique_ptr<Mix_Chunk, FreeChunk> chunk(Mix_LoadWAV(path.c_str()));
    if (!chunk) {
        reported_.insert(name);
        warn("audio: cannot decode %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    return effects_.emplace(name, std::move(chunk)).first->second.get();
}

void SdlAudio::preloadEffect(const std::string& name) {
    effect(name);
}

void SdlAudio::playEffect(const std::string& name) {
    // No free channel just means this effect is dropped among many: not worth a line.
    if (Mix_Chunk* chunk = effect(name)) Mix_PlayChannel(-1, chunk, 0);
}

void SdlAudio::stopEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void SdlAudio::playMusic(const std::string& name, bool loop) {
    if (!open_) return;
    // Comes before any lookup, so the old track falls silent even when the new one cannot be
    // loaded.
    Mix_HaltMusic();
    // A track still loaded under the same name, as after stopMusic(false), restarts without being
    // read again.
    if (name != musicName_ || !music_) {
        music_.reset();
        musicName_.clear();
        if (reported_.contains(name)) return;
        const std::string path = locate(name);
        if (path.empty()) return;
        music_.reset(Mix_LoadMUS(path.c_str()));
        if (!music_) {
            reported_.insert(name);
            warn("audio: cannot decode %s: %s", path.c_str(), Mix_GetError());
            return;
        }
        musicName_ = name;
    }
    // This count is the number of plays, with -1 for endless; Mix_PlayChannel's 0 in playEffect
    // counts extra repeats instead.
    if (Mix_PlayMusic(music_.get(), loop ? -1 : 1) != 0)
        warn("audio: cannot play %s: %s", name.c_str(), Mix_GetError());
}

void SdlAudio::stopMusic(bool release) {
    if (!open_) return;
    Mix_HaltMusic();
    if (release) {
        music_.reset();
        musicName_.clear();
    }
}

void SdlAudio::pauseMusic() {
    if (open_) Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
    // Halted music stays halted: only a paused track carries on.
    if (open_ && Mix_PausedMusic()) Mix_ResumeMusic();
}

void SdlAudio::setMusicVolume(float volume) {
    // Adding 0.5 makes the cast round to nearest: with a maximum of 128, 0.7 gives 89.6 and
    // becomes 90.
    if (open_) Mix_VolumeMusic(static_cast<int>(clampVolume(volume) * MIX_MAX_VOLUME + 0.5f));
}

void SdlAudio::setEffectsVolume(float volume) {
    if (open_) Mix_Volume(-1, static_cast<int>(clampVolume(volume) * MIX_MAX_VOLUME + 0.5f));
}

}  // namespace kite
