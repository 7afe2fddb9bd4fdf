/*
 * Plays generated WAV files through SdlAudio and asks SDL_mixer directly what is playing, paused
 * or how loud it is. The fixture writes the sounds into a temporary directory, and its resolver
 * maps names to paths there. Captured log lines show that normal use is quiet and that a failure
 * is reported once. The mixer's state is global to the process, so each test makes its own
 * SdlAudio and lets it go at the end.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/sdl/SdlAudio.h"
#include "tests/sdl/SdlTestSupport.h"

namespace kite::test {
namespace {

// A mono 16-bit PCM WAV of a quiet tone.
void writeWav(const std::string& path, float seconds) {
    constexpr uint32_t kRate = 22050;
    const auto samples = static_cast<uint32_t>(seconds * kRate);
    // Mono with two bytes a sample: half a second is 11025 samples, or 22050 bytes.
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    out.write("RIFF", 4), u32(36 + dataBytes), out.write("WAVE", 4);
    out.write("fmt ", 4), u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
    out.write("data", 4), u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(2000 * std::sin(i * 0.06))));
}

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        writeWav(dir.file("click.wav"), 0.5f);
        writeWav(dir.file("theme.wav"), 1.0f);
        writeWav(dir.file("battle.wav"), 1.0f);
    }
    // A name without a file gives an empty path. The function captures the fixture, which outlives
    // the audio made in a test body.
    SdlAudio::Resolver resolver() {
        return [this](const std::string& name) {
            const std::string path = dir.file(name);
            return std::filesystem::exists(path) ? path : std::string();
        };
    }
    TempDir dir;
};

TEST_F(SdlAudioTest, EffectsAndMusicPlayOnTheDummyDevice) {
    // Starts before the audio opens, so a complaint from opening it would be caught too.
    LogCapture log;
    SdlAudio audio(resolver());
    ASSERT_TRUE(audio.isOpen());
    audio.preloadEffect("click.wav");
    audio.playEffect("click.wav");
    EXPECT_GE(Mix_Playing(-1), 1);

    audio.playMusic("theme.wav", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(audio.musicName(), "theme.wav");
    audio.playMusic("battle.wav", false);  // replaces the theme
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(audio.musicName(), "battle.wav");

    // False halts the music but keeps its name; true, further down, clears the name as well.
    audio.stopMusic(false);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(audio.musicName(), "battle.wav") << "kept for the next play";
    audio.playMusic("battle.wav", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    audio.stopMusic(true);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(audio.musicName(), "");
    EXPECT_TRUE(log.lines().empty());
}

// The background holds the music where it is and cuts the effects; only held music carries on.
TEST_F(SdlAudioTest, PausedMusicResumesAndStoppedMusicStaysStopped) {
    LogCapture log;
    SdlAudio audio(resolver());
    ASSERT_TRUE(audio.isOpen());
    audio.playMusic("theme.wav", true);
    audio.playEffect("click.wav");
    ASSERT_GE(Mix_Playing(-1), 1);

    audio.pauseMusic();
    audio.stopEffects();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_EQ(Mix_Playing(-1), 0);
    audio.resumeMusic();
    // SDL_mixer counts paused music as playing, so this check, not the next, shows that the hold
    // was lifted.
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(audio.musicName(), "theme.wav");

    // The name survives this stop, so a resume that went by the name alone would wrongly start the
    // theme again.
    audio.stopMusic(false);
    audio.pauseMusic();
    audio.resumeMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0) << "stopped music came back";

    // New music after a pause plays at once, and is not held by the old pause.
    audio.playMusic("theme.wav", true);
    audio.pauseMusic();
    audio.playMusic("battle.wav", true);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SdlAudioTest, VolumesScaleTheMixerWithinItsRange) {
    SdlAudio audio(resolver());
    ASSERT_TRUE(audio.isOpen());
    // Requests are held to 0..1 and scaled to the mixer's maximum of 128: 0.5 gives 64, -2 gives 0
    // and 7 gives 128. NaN must end as silence, though it passes through ordinary comparisons
    // unclamped.
    const struct {
        float asked;
        int mixer;
    } cases[] = {
        {1, MIX_MAX_VOLUME}, {0.5f, MIX_MAX_VOLUME / 2}, {0, 0}, {-2, 0}, {7, MIX_MAX_VOLUME}, {NAN, 0}};
    for (const auto& c : cases) {
        audio.setMusicVolume(c.asked);
        audio.setEffectsVolume(c.asked);
        // A volume of -1 only queries the mixer and changes nothing.
        EXPECT_EQ(Mix_VolumeMusic(-1), c.mixer) << c.asked;
        // SDL_mixer starts with 8 channels, so channel 15 answers only if the audio has allocated
        // at least 16.
        for (int channel : {0, 15})
            EXPECT_EQ(Mix_Volume(channel, -1), c.mixer) << c.asked << " channel " << channel;
    }
}

TEST_F(SdlAudioTest, AMissingSoundIsReportedOnceByName) {
    // This file exists but cannot be decoded, while the other two names have no file at all.
    std::ofstream(dir.file("broken.wav")) << "RIFF but not really";
    LogCapture log;
    SdlAudio audio(resolver());
    ASSERT_TRUE(audio.isOpen());
    for (int i = 0; i < 3; ++i) {
        audio.playEffect("boom.wav");
        audio.playEffect("broken.wav");
        audio.playMusic("gone.ogg", true);
    }
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(audio.musicName(), "");
    // Nine failed requests leave three lines, one for each name.
    EXPECT_EQ(log.lines().size(), 3u);
    for (const char* name : {"boom.wav", "broken.wav", "gone.ogg"}) EXPECT_EQ(log.count(name), 1u) << name;
}

TEST_F(SdlAudioTest, WithoutADeviceItSaysSoOnceAndStaysSilent) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied, because setenv may invalidate the pointer getenv returned.
    const std::string saved = before ? before : "";
    // Must come before the audio is made, as SDL reads the variable when it opens the device.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        LogCapture log;
        SdlAudio audio(resolver());
        // Not fatal on purpose: returning here would skip restoring the variable below.
        EXPECT_FALSE(audio.isOpen());
        audio.preloadEffect("click.wav");
        audio.playEffect("click.wav");
        audio.playMusic("theme.wav", true);
        audio.pauseMusic();
        audio.resumeMusic();
        audio.stopEffects();
        audio.setMusicVolume(0.5f);
        audio.setEffectsVolume(0.5f);
        audio.stopMusic(true);
        // The one line comes from the failed opening; the calls after it add nothing.
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(audio.musicName(), "");
    }
    // A variable that was unset is removed again, not left empty, so later tests in the process
    // open their device as before.
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace kite::test
