#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hosts/desktop/Cli.h"

namespace host {
namespace {

using Args = std::vector<std::string>;

struct GoodLine {
    Args args;
    std::function<void(Options&)> expect;  // turns the defaults into what the line asks for
};

TEST(Cli, GoodLinesGiveTheirOptions) {
    const std::vector<GoodLine> cases = {
        {{}, [](Options&) {}},
        {{"--headless", "--frames", "60"},
         [](Options& o) {
             o.headless = true;
             o.frames = 60;
         }},
        {{"--headless", "--frames=7"},
         [](Options& o) {
             o.headless = true;
             o.frames = 7;
         }},
        {{"--headless", "--seconds", "2.5"},
         [](Options& o) {
             o.headless = true;
             o.frames = 150;
         }},
        // Less than a frame still runs one.
        {{"--seconds", "0.001"}, [](Options& o) { o.frames = 1; }},
        {{"--headless", "--script", "s.txt", "--speed", "4"},
         [](Options& o) {
             o.headless = true;
             o.script = "s.txt";
             o.speed = 4;
         }},
        {{"--screenshot", "shot.PNG", "--dump", "tree.json", "--log", "run.log"},
         [](Options& o) {
             o.screenshot = "shot.PNG";
             o.dump = "tree.json";
             o.log = "run.log";
         }},
        {{"--save-dir", "saves", "--content", "pack"},
         [](Options& o) {
             o.saveDir = "saves";
             o.content = "pack";
         }},
        {{"--seed", "-42"}, [](Options& o) { o.seed = -42; }},
        {{"--sound", "off"}, [](Options& o) { o.sound = false; }},
        {{"--sound", "off", "--sound", "on"}, [](Options&) {}},
        {{"--pay", "decline"}, [](Options& o) { o.pay = PayAnswer::Decline; }},
        {{"--pay=none"}, [](Options& o) { o.pay = PayAnswer::None; }},
        {{"--pay", "approve"}, [](Options&) {}},
        // A bot run ends by itself, so headless needs no other limit.
        {{"--headless", "--autoplay", "3"},
         [](Options& o) {
             o.headless = true;
             o.autoplay = 3;
         }},
        {{"--gallery"}, [](Options& o) { o.gallery = true; }},
    };
    for (const GoodLine& c : cases) {
        const std::string line = ::testing::PrintToString(c.args);
        CliOutcome out = parseCommandLine(c.args);
        ASSERT_TRUE(out.options) << line << ": " << out.message;
        Options expected;
        c.expect(expected);
        EXPECT_EQ(*out.options, expected) << line;
        EXPECT_EQ(out.exitCode, 0) << line;
    }
}

TEST(Cli, HelpPrintsTheUsageAndSucceeds) {
    for (const char* flag : {"--help", "-h"}) {
        CliOutcome out = parseCommandLine({"--frames", "3", flag});
        EXPECT_FALSE(out.options) << flag;
        EXPECT_EQ(out.exitCode, 0) << flag;
        EXPECT_NE(out.message.find("Usage: wyrmwing"), std::string::npos) << flag;
        EXPECT_NE(out.message.find("--pay approve|decline|none"), std::string::npos) << flag;
    }
}

struct BadLine {
    Args args;
    std::string message;  // part of the error
};

TEST(Cli, BadLinesExitWithStatus2AndSayWhy) {
    const std::vector<BadLine> cases = {
        {{"--fames", "1"}, "unknown flag '--fames'"},
        {{"frames"}, "unexpected argument 'frames'"},
        {{"--frames"}, "--frames needs N"},
        {{"--frames", "0"}, "--frames needs a whole number of frames (1 or more), got '0'"},
        {{"--frames", "1.5"}, "got '1.5'"},
        {{"--frames", "ten"}, "got 'ten'"},
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number"},
        {{"--seconds", "-1"}, "--seconds needs a number of seconds above 0, got '-1'"},
        {{"--seconds", "nan"}, "--seconds needs"},
        {{"--seconds", "inf"}, "--seconds needs"},
        {{"--speed", "0"}, "--speed needs a factor above 0"},
        {{"--screenshot", "shot.jpg"}, "--screenshot needs a file name ending in .png"},
        {{"--script", ""}, "--script needs a path"},
        {{"--seed", "1e3"}, "--seed needs a whole number, got '1e3'"},
        {{"--sound", "loud"}, "--sound needs on or off, got 'loud'"},
        {{"--pay", "maybe"}, "--pay needs approve, decline or none"},
        {{"--autoplay", "0"}, "--autoplay needs a number of battles"},
        {{"--gallery=yes"}, "--gallery takes no value"},
        {{"--frames", "5", "--seconds", "1"}, "give --frames or --seconds, not both"},
        {{"--headless"}, "--headless needs --frames, --seconds, --script or --autoplay"},
        {{"--autoplay", "2", "--gallery"}, "--autoplay plays the game; it cannot run with --gallery"},
    };
    for (const BadLine& c : cases) {
        const std::string line = ::testing::PrintToString(c.args);
        CliOutcome out = parseCommandLine(c.args);
        EXPECT_FALSE(out.options) << line;
        EXPECT_EQ(out.exitCode, 2) << line;
        EXPECT_NE(out.message.find(c.message), std::string::npos) << line << " said: " << out.message;
    }
}

TEST(Cli, DefaultSaveDirectoryFollowsXdg) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/data", "/home/ann", "/data/wyrmwing"},
        {nullptr, "/home/ann", "/home/ann/.local/share/wyrmwing"},
        {"", "/home/ann", "/home/ann/.local/share/wyrmwing"},
        // A relative XDG_DATA_HOME is to be ignored.
        {"data", "/home/ann", "/home/ann/.local/share/wyrmwing"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(defaultSaveDirectory(c.xdg, c.home), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

}  // namespace
}  // namespace host
