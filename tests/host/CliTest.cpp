/*
 * Checks parseCommandLine and defaultSaveDirectory from tables, one row per case. Accepted lines
 * are compared as a whole Options value against defaults edited by the row, so a flag that also
 * touches a field it should leave alone fails too. Refused lines must give no options, exit code 2
 * and a given piece of text. Help sits between the two: no options, yet exit code 0. Every row is
 * parsed afresh, so no row depends on the ones before it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hosts/desktop/Cli.h"

namespace host {
namespace {

using Args = std::vector<std::string>;

// A row states only what differs from a default Options. An empty function therefore says that the
// line gives exactly the defaults, as with "--pay approve" or "--sound off --sound on", where the
// later value wins.
struct GoodLine {
    Args args;
    std::function<void(Options&)> expect;  // turns the defaults into what the line asks for
};

TEST(Cli, GoodLinesGiveTheirOptions) {
    // In each row the inner braces are the argument list, without a program name in front. The
    // first row is the empty command line, which must be accepted. Several flags appear both as
    // "--flag value" and as "--flag=value", because both spellings have to give the same options.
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
             // Seconds are stored as frames at 60 to the second: 2.5 * 60 = 150. There is no
             // separate field for seconds, which is why the row sets only frames.
             o.headless = true;
             o.frames = 150;
         }},
        // Less than a frame still runs one.
        {{"--seconds", "0.001"}, [](Options& o) { o.frames = 1; }},
        {{"--headless", "--script", "s.txt", "--speed", "4"},
         [](Options& o) {
             // A script is enough of a limit for a headless run, so frames keeps its default here.
             o.headless = true;
             o.script = "s.txt";
             o.speed = 4;
         }},
        {{"--screenshot", "shot.PNG", "--dump", "tree.json", "--log", "run.log"},
         [](Options& o) {
             // The capital letters in .PNG are accepted by the check on the ending, and the name
             // is kept as typed rather than lowered.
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
        {{"--today", "2028-02-29"},
         [](Options& o) {
             // 2028 is a leap year, so 29 February exists. The refused rows hold the counterpart,
             // 2027-02-29, so the day is checked against the month and year and not just against
             // 31.
             o.today = kite::CalendarDate{2028, 2, 29};
         }},
        // The ends of every range are in it.
        {{"--frames", "60000000"}, [](Options& o) { o.frames = 60'000'000; }},
        {{"--seconds", "1000000"}, [](Options& o) { o.frames = 60'000'000; }},
        {{"--speed", "0.01"}, [](Options& o) { o.speed = 0.01; }},
        {{"--speed", "1000"}, [](Options& o) { o.speed = 1000; }},
        {{"--seed", "-9223372036854775808"}, [](Options& o) { o.seed = INT64_MIN; }},
        {{"--autoplay", "10000"}, [](Options& o) { o.autoplay = 10000; }},
        {{"--sound", "off"}, [](Options& o) { o.sound = false; }},
        {{"--sound", "off", "--sound", "on"}, [](Options&) {}},
        {{"--lang", "zh"}, [](Options& o) { o.language = "zh"; }},
        {{"--lang=en"}, [](Options& o) { o.language = "en"; }},
        {{"--pay", "decline"}, [](Options& o) { o.pay = PayAnswer::Decline; }},
        {{"--pay=none"}, [](Options& o) { o.pay = PayAnswer::None; }},
        {{"--pay", "approve"}, [](Options&) {}},
        {{"--on-exit", "stay"}, [](Options& o) { o.onExit = ExitAnswer::Stay; }},
        {{"--on-exit=leave"}, [](Options& o) { o.onExit = ExitAnswer::Leave; }},
        {{"--verbose"}, [](Options& o) { o.verbose = true; }},
        {{"--renderer", "sdl"}, [](Options& o) { o.renderer = RendererChoice::Sdl; }},
        {{"--renderer=gles"}, [](Options& o) { o.renderer = RendererChoice::Gles; }},
        // A bot run ends by itself, so headless needs no other limit.
        {{"--headless", "--autoplay", "3"},
         [](Options& o) {
             o.headless = true;
             o.autoplay = 3;
         }},
        // The bot flies the level --battle names.
        {{"--headless", "--battle", "10", "--autoplay", "20"},
         [](Options& o) {
             // --battle and --autoplay may stand together, and both values are kept. Neither
             // overrides the other.
             o.headless = true;
             o.battle = 10;
             o.autoplay = 20;
         }},
        {{"--gallery"}, [](Options& o) { o.gallery = true; }},
        // The monkey's run ends by itself after its seconds of game time, in whole frames.
        {{"--headless", "--monkey", "1200", "--seed", "3"},
         [](Options& o) {
             // The monkey field counts frames, not the seconds typed: 1200 * 60 = 72000. frames
             // stays at its default, since the monkey has its own limit. A time below one frame
             // becomes 1, as it does for --seconds.
             o.headless = true;
             o.monkey = 72000;
             o.seed = 3;
         }},
        {{"--monkey", "0.001"}, [](Options& o) { o.monkey = 1; }},
        // The soak's figures: every frame drawn and timed.
        {{"--headless", "--autoplay", "100", "--frame-stats"},
         [](Options& o) {
             o.headless = true;
             o.autoplay = 100;
             o.frameStats = true;
         }},
        // Every level, from the first to the last.
        {{"--battle", "1"}, [](Options& o) { o.battle = 1; }},
        {{"--battle", "20"}, [](Options& o) { o.battle = 20; }},
        {{"--headless", "--battle=10", "--seed", "7", "--seconds", "30"},
         [](Options& o) {
             // Here the limit comes from --seconds: 30 * 60 = 1800 frames. A battle by itself does
             // not end a headless run, so this line needs such a flag to be accepted.
             o.headless = true;
             o.battle = 10;
             o.seed = 7;
             o.frames = 1800;
         }},
    };
    for (const GoodLine& c : cases) {
        // The printed arguments go into every failure message, since all rows share the same
        // assertions and the source line alone would not tell them apart.
        const std::string line = ::testing::PrintToString(c.args);
        CliOutcome out = parseCommandLine(c.args);
        // This has to be ASSERT, because the options are dereferenced below and an empty optional
        // must not be. A refused row therefore ends the whole test, and the rows after it do not
        // run.
        ASSERT_TRUE(out.options) << line << ": " << out.message;
        // Built anew for each row, so that edits made by one row cannot leak into the next.
        Options expected;
        c.expect(expected);
        EXPECT_EQ(*out.options, expected) << line;
        EXPECT_EQ(out.exitCode, 0) << line;
    }
}

// Help is reported through the same outcome as an error, with the usage as its message; exit code
// 0 is what sets it apart from a bad line's 2.
TEST(Cli, HelpPrintsTheUsageAndSucceeds) {
    for (const char* flag : {"--help", "-h"}) {
        // The help flag comes after a valid "--frames 3", so this also shows that help wins over
        // options already read: none are returned.
        CliOutcome out = parseCommandLine({"--frames", "3", flag});
        EXPECT_FALSE(out.options) << flag;
        EXPECT_EQ(out.exitCode, 0) << flag;
        EXPECT_NE(out.message.find("Usage: wyrmwing"), std::string::npos) << flag;
        EXPECT_NE(out.message.find("--pay approve|decline|none"), std::string::npos) << flag;
        EXPECT_NE(out.message.find("--on-exit leave|stay"), std::string::npos) << flag;
    }
}

// The message is matched as a substring. Some rows give the full sentence to pin the range it
// names, others only "got '1.5'" to pin that the refused value is quoted back.
struct BadLine {
    Args args;
    std::string message;  // part of the error
};

TEST(Cli, BadLinesExitWithStatus2AndSayWhy) {
    // Many rows sit just past a limit whose last good value is in the accepted table: 60000001
    // frames, 1000000.5 seconds, speed 0.009, autoplay 10001. When a range changes, both tables
    // have to change. Others probe number parsing: 9223372036854775808 is one more than a signed
    // 64-bit integer holds, and 4294967297 is 2^32 + 1, which would turn into the valid level 1 if
    // it were cut to 32 bits before the range check. "nan" matters because comparisons with it are
    // false, so a check written as "below the minimum or above the maximum" would let it through.
    const std::vector<BadLine> cases = {
        {{"--fames", "1"}, "unknown flag '--fames'"},
        {{"frames"}, "unexpected argument 'frames'"},
        {{"--frames"}, "--frames needs N"},
        {{"--frames", "0"}, "--frames needs a whole number of frames from 1 to 60000000, got '0'"},
        {{"--frames", "1.5"}, "got '1.5'"},
        {{"--frames", "ten"}, "got 'ten'"},
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number"},
        {{"--frames", "60000001"},
         "--frames needs a whole number of frames from 1 to 60000000, got '60000001'"},
        {{"--frames", "-5"}, "got '-5'"},
        {{"--seconds", "-1"}, "--seconds needs a number of seconds above 0 and up to 1000000, got '-1'"},
        {{"--seconds", "0"}, "--seconds needs a number of seconds above 0"},
        {{"--seconds", "nan"}, "--seconds needs"},
        {{"--seconds", "inf"}, "--seconds needs"},
        {{"--seconds", "1e18"}, "got '1e18'"},
        {{"--seconds", "1000000.5"}, "got '1000000.5'"},
        {{"--speed", "0"}, "--speed needs a factor from 0.01 to 1000, got '0'"},
        {{"--speed", "0.009"}, "--speed needs a factor from 0.01 to 1000, got '0.009'"},
        {{"--speed", "1000.1"}, "got '1000.1'"},
        {{"--speed", "-2"}, "got '-2'"},
        {{"--speed", "nan"}, "got 'nan'"},
        {{"--speed", "inf"}, "got 'inf'"},
        {{"--speed", "1e308"}, "got '1e308'"},
        {{"--seed", "9223372036854775808"}, "--seed needs a whole number"},
        {{"--seed", "nan"}, "--seed needs a whole number"},
        {{"--autoplay", "10001"}, "--autoplay needs a number of battles from 1 to 10000, got '10001'"},
        {{"--autoplay", "-1"}, "--autoplay needs a number of battles"},
        {{"--screenshot", "shot.jpg"}, "--screenshot needs a file name ending in .png"},
        {{"--script", ""}, "--script needs a path"},
        {{"--seed", "1e3"}, "--seed needs a whole number, got '1e3'"},
        {{"--sound", "loud"}, "--sound needs on or off, got 'loud'"},
        {{"--lang", "fr"}, "--lang needs en or zh, got 'fr'"},
        {{"--lang", "zh_CN"}, "--lang needs en or zh, got 'zh_CN'"},
        {{"--today", "2027-02-29"}, "--today needs a date like 2026-12-24, got '2027-02-29'"},
        {{"--today", "2026-13-01"}, "got '2026-13-01'"},
        {{"--today", "2026-1-5"}, "got '2026-1-5'"},
        {{"--today", "2026-01-05x"}, "got '2026-01-05x'"},
        {{"--today", "1969-12-31"}, "got '1969-12-31'"},
        {{"--pay", "maybe"}, "--pay needs approve, decline or none"},
        {{"--on-exit", "ask"}, "--on-exit needs leave or stay, got 'ask'"},
        {{"--renderer", "GLES"}, "--renderer needs gles or sdl, got 'GLES'"},
        {{"--on-exit"}, "--on-exit needs leave|stay"},
        {{"--verbose=yes"}, "--verbose takes no value"},
        {{"--autoplay", "0"}, "--autoplay needs a number of battles"},
        {{"--gallery=yes"}, "--gallery takes no value"},
        {{"--frame-stats=on"}, "--frame-stats takes no value"},
        {{"--frames", "5", "--seconds", "1"}, "give --frames or --seconds, not both"},
        {{"--headless"}, "--headless needs --frames, --seconds, --script, --autoplay or --monkey"},
        {{"--autoplay", "2", "--gallery"}, "--autoplay plays the game; it cannot run with --gallery"},
        // Anything but a level of the map, with the range in the message.
        {{"--battle", "0"}, "--battle needs a level from 1 to 20, got '0'"},
        {{"--battle", "21"}, "--battle needs a level from 1 to 20, got '21'"},
        {{"--battle", "-1"}, "--battle needs a level from 1 to 20, got '-1'"},
        {{"--battle", "x"}, "--battle needs a level from 1 to 20, got 'x'"},
        {{"--battle", "1.5"}, "--battle needs a level from 1 to 20, got '1.5'"},
        {{"--battle", ""}, "--battle needs a level from 1 to 20, got ''"},
        {{"--battle", "4294967297"}, "--battle needs a level from 1 to 20"},
        {{"--battle"}, "--battle needs N"},
        {{"--battle", "3", "--gallery"}, "--battle plays the game; it cannot run with --gallery"},
        {{"--monkey", "0"}, "--monkey needs a number of seconds above 0"},
        {{"--monkey", "1000001"},
         "--monkey needs a number of seconds above 0 and up to 1000000, got '1000001'"},
        // The monkey is the run's only input and its only limit.
        {{"--monkey", "5", "--frames", "10"}, "--monkey plays by itself; it cannot run with --frames"},
        {{"--monkey", "5", "--script", "s.txt"}, "--monkey plays by itself; it cannot run with --script"},
        {{"--monkey", "5", "--autoplay", "1"}, "--monkey plays by itself; it cannot run with --autoplay"},
        {{"--battle", "2", "--monkey", "5"}, "--monkey plays by itself; it cannot run with --battle"},
    };
    for (const BadLine& c : cases) {
        const std::string line = ::testing::PrintToString(c.args);
        CliOutcome out = parseCommandLine(c.args);
        // EXPECT is enough here, since nothing is dereferenced. A failing row is reported and the
        // remaining rows still run.
        EXPECT_FALSE(out.options) << line;
        EXPECT_EQ(out.exitCode, 2) << line;
        // Both the arguments and the actual message are printed, because a failed find by itself
        // shows only two positions.
        EXPECT_NE(out.message.find(c.message), std::string::npos) << line << " said: " << out.message;
    }
}

// The two environment values are passed in as arguments, so the test does not have to change the
// process's environment.
TEST(Cli, DefaultSaveDirectoryFollowsXdg) {
    // A null pointer stands for a variable that is not set. An empty expected string means that
    // there is no usable directory, not the current one.
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // XDG_DATA_HOME gets just the program's folder added, while HOME gets .local/share in between.
    // An empty XDG_DATA_HOME counts as unset; otherwise the result would be "/wyrmwing" at the
    // root of the disk.
    const Case cases[] = {
        {"/data", "/home/ann", "/data/wyrmwing"},
        {nullptr, "/home/ann", "/home/ann/.local/share/wyrmwing"},
        {"", "/home/ann", "/home/ann/.local/share/wyrmwing"},
        // A relative XDG_DATA_HOME is to be ignored.
        {"data", "/home/ann", "/home/ann/.local/share/wyrmwing"},
        {nullptr, nullptr, ""},
        // So is a relative HOME: saves must not land wherever the program was started.
        {nullptr, "ann", ""},
    };
    // The null checks in the message keep an unset variable, shown as "(unset)", distinct from an
    // empty one, shown as nothing.
    for (const Case& c : cases)
        EXPECT_EQ(defaultSaveDirectory(c.xdg, c.home), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

}  // namespace
}  // namespace host
