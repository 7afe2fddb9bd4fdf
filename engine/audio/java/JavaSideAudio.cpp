/*
 * Passes sound requests on to the JavaSound it was given. Requests that carry a name go through
 * admit first, and volumes go through clampVolume; stop, pause and resume cross as they are. The
 * object holds only a reference to the JavaSound, which must therefore outlive it.
 */
#include "engine/audio/java/JavaSideAudio.h"

#include <string_view>

#include "engine/base/Log.h"

namespace kite {

bool JavaSideAudio::isContentName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos)
        return false;
    // No part may climb out of the pack, nor be empty ("sound//click.wav" hides a root on some players).
    std::string_view rest = name;
    // Checks one part per turn: "sound/../x" passes "sound" and fails on "..", while "sound/"
    // fails on the empty part after its slash.
    while (true) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return false;
        // Must come before remove_prefix: npos + 1 wraps to 0, so the last part would be checked
        // forever.
        if (slash == std::string_view::npos) return true;
        rest.remove_prefix(slash + 1);
    }
}

bool JavaSideAudio::admit(const std::string& name) {
    if (isContentName(name)) return true;
    if (refused_.insert(name).second)
        warn("audio: not a content name, kept from the Java side: \"%s\"", name.c_str());
    return false;
}

void JavaSideAudio::preloadEffect(const std::string& name) {
    if (admit(name)) java_.preloadEffect(name);
}

void JavaSideAudio::playEffect(const std::string& name) {
    if (admit(name)) java_.playEffect(name);
}

void JavaSideAudio::stopEffects() {
    java_.stopEffects();
}

void JavaSideAudio::playMusic(const std::string& name, bool loop) {
    if (admit(name)) java_.playMusic(name, loop);
}

void JavaSideAudio::stopMusic(bool release) {
    java_.stopMusic(release);
}

void JavaSideAudio::pauseMusic() {
    java_.pauseMusic();
}

void JavaSideAudio::resumeMusic() {
    java_.resumeMusic();
}

void JavaSideAudio::setMusicVolume(float volume) {
    java_.setMusicVolume(clampVolume(volume));
}

void JavaSideAudio::setEffectsVolume(float volume) {
    java_.setEffectsVolume(clampVolume(volume));
}

}  // namespace kite
