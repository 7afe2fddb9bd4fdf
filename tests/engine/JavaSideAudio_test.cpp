/*
 * Checks the audio layer that forwards sound requests to a Java side, using a fake that writes
 * down the calls it gets. Requests pass through JavaSideAudio, which refuses names that are not
 * content names and limits volumes, and what comes out is compared with the fake's lists. A log
 * capture runs beside the fake in several tests, since when a line is logged, and when none is,
 * belongs to the behaviour under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/java/JavaSideAudio.h"
#include "tests/support/Harness.h"

using namespace kite;

namespace {

// A Java side that writes down what reaches it, or one that has none of the sound methods.
class FakeJavaSound : public JavaSound {
  public:
    explicit FakeJavaSound(bool present = true) : present_(present) {}
    bool preloadEffect(const std::string& name) override { return note("preloadEffect " + name); }
    bool playEffect(const std::string& name) override { return note("playEffect " + name); }
    bool stopEffects() override { return note("stopEffects"); }
    bool playMusic(const std::string& name, bool loop) override {
        return note("playMusic " + name + (loop ? " loop" : " once"));
    }
    bool stopMusic(bool release) override { return note(release ? "stopMusic release" : "stopMusic keep"); }
    bool pauseMusic() override { return note("pauseMusic"); }
    bool resumeMusic() override { return note("resumeMusic"); }
    // The value goes into its own list and the call text leaves it out, so tests can compare
    // volumes as floats. It is stored even when the fake plays an absent Java side.
    bool setMusicVolume(float volume) override {
        musicVolumes.push_back(volume);
        return note("setMusicVolume");
    }
    bool setEffectsVolume(float volume) override {
        effectsVolumes.push_back(volume);
        return note("setEffectsVolume");
    }

    std::vector<std::string> heard;
    std::vector<float> musicVolumes, effectsVolumes;

  private:
    // The result tells the caller whether the Java method exists; an absent side returns false and
    // keeps no record of the call.
    bool note(std::string call) {
        if (present_) heard.push_back(std::move(call));
        return present_;
    }
    bool present_;
};

TEST(JavaSideAudio, EveryRequestReachesTheJavaSideAsAsked) {
    FakeJavaSound java;
    JavaSideAudio audio(java);
    testkit::LogCapture log;
    audio.preloadEffect("sound/click.wav");
    audio.playEffect("sound/click.wav");
    audio.stopEffects();
    audio.playMusic("sound/game_bg0.wav", true);
    audio.pauseMusic();
    audio.resumeMusic();
    audio.stopMusic(false);
    audio.playMusic("sound/result.wav", false);
    audio.stopMusic(true);
    audio.setMusicVolume(0.5f);
    audio.setEffectsVolume(0.25f);
    const std::vector<std::string> expected = {
        "preloadEffect sound/click.wav",
        "playEffect sound/click.wav",
        "stopEffects",
        "playMusic sound/game_bg0.wav loop",
        "pauseMusic",
        "resumeMusic",
        "stopMusic keep",
        "playMusic sound/result.wav once",
        "stopMusic release",
        "setMusicVolume",
        "setEffectsVolume",
    };
    EXPECT_EQ(java.heard, expected);
    // 0.5 and 0.25 are exact in binary and within range, so they must arrive unchanged and exactly
    // once.
    EXPECT_EQ(java.musicVolumes, std::vector<float>{0.5f});
    EXPECT_EQ(java.effectsVolumes, std::vector<float>{0.25f});
    EXPECT_TRUE(log.lines().empty());
}

TEST(JavaSideAudio, OnlyContentNamesCross) {
    // Names are judged by path segment: an empty, "." or ".." segment is refused wherever it
    // stands, which also rules out leading, doubled and trailing slashes. A backslash or a colon
    // is refused too, so drive prefixes and URIs do not pass.
    const struct {
        const char* name;
        bool content;
    } cases[] = {
        {"sound/click.wav", true},
        {"game_bg0.wav", true},
        {"sound/two..dots.wav", true},  // dots inside a name climb nowhere
        {"", false},
        {"/data/data/app/files/hd/sound/click.wav", false},
        {"../secrets.wav", false},
        {"sound/../../secrets.wav", false},
        {"sound/..", false},
        {"./sound/click.wav", false},
        {"sound//click.wav", false},
        {"sound/", false},
        {"sound\\click.wav", false},
        {"content://media/external/audio/1", false},
        {"C:sound.wav", false},
    };
    for (const auto& c : cases) EXPECT_EQ(JavaSideAudio::isContentName(c.name), c.content) << c.name;
}

TEST(JavaSideAudio, AForeignNameIsRefusedWithOneLineAndTheRestGoesOn) {
    FakeJavaSound java;
    JavaSideAudio audio(java);
    testkit::LogCapture log;
    // Three rounds make nine refused calls but only two log lines, because a name is reported
    // once, however often it returns and whether it came through playEffect or preloadEffect. The
    // valid effect in each round still gets through, three times in all.
    for (int i = 0; i < 3; ++i) {
        audio.playEffect("/etc/passwd");
        audio.preloadEffect("/etc/passwd");
        audio.playMusic("../outside.ogg", true);
        audio.playEffect("sound/click.wav");
    }
    EXPECT_EQ(java.heard, std::vector<std::string>(3, "playEffect sound/click.wav"));
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.count("\"/etc/passwd\""), 1u);
    EXPECT_EQ(log.count("\"../outside.ogg\""), 1u);
}

TEST(JavaSideAudio, VolumesReachTheJavaSideWithinZeroToOne) {
    // Values outside the range go to the nearer end, so -0.5 becomes 0 and 3 becomes 1. NAN needs
    // its own case because every ordered comparison with it is false, and a plain min/max clamp
    // could let it through; here it must become 0.
    const struct {
        float asked, sent;
    } cases[] = {{0, 0}, {0.4f, 0.4f}, {1, 1}, {-0.5f, 0}, {3, 1}, {NAN, 0}, {INFINITY, 1}};
    for (const auto& c : cases) {
        // A new fake for each case keeps the lists to one entry, so the comparison also shows that
        // each volume is sent once.
        FakeJavaSound java;
        JavaSideAudio audio(java);
        audio.setMusicVolume(c.asked);
        audio.setEffectsVolume(c.asked);
        EXPECT_EQ(java.musicVolumes, std::vector<float>{c.sent}) << c.asked;
        EXPECT_EQ(java.effectsVolumes, std::vector<float>{c.sent}) << c.asked;
    }
}

// A Java side without the sound methods: the game plays on without sound and without a word.
TEST(JavaSideAudio, MissingMethodsAreSkippedSilently) {
    // With false, the fake reports each method as missing, which JavaSideAudio must accept without
    // logging, unlike a refused name.
    FakeJavaSound java(false);
    JavaSideAudio audio(java);
    testkit::LogCapture log;
    audio.preloadEffect("sound/click.wav");
    audio.playEffect("sound/click.wav");
    audio.stopEffects();
    audio.playMusic("sound/game_bg0.wav", true);
    audio.pauseMusic();
    audio.resumeMusic();
    audio.stopMusic(true);
    audio.setMusicVolume(1);
    audio.setEffectsVolume(1);
    EXPECT_TRUE(java.heard.empty());
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
