#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Calendar.h"
#include "game/state/Mission.h"

namespace host {

// How the simulated payment service answers a purchase.
enum class PayAnswer { Approve, Decline, None };

// What the player answers when the game asks to leave.
enum class ExitAnswer { Leave, Stay };

// Which backend draws: GL ES where a context can be had (the default), else SDL's own renderer.
enum class RendererChoice { Auto, Gles, Sdl };

// Everything the command line can ask of the program.
struct Options {
    bool headless = false;
    std::optional<int64_t> frames;  // stop after this many 1/60 s frames (from --frames or --seconds)
    std::optional<double> speed;    // virtual seconds per real second
    std::string script, screenshot, dump, log;
    std::string saveDir, content;  // empty: the defaults
    std::optional<long> seed;
    std::optional<kite::CalendarDate> today;  // the calendar's date for the whole run
    bool sound = true;
    std::string language;  // "en" or "zh" from --lang; empty: the environment's locale decides
    PayAnswer pay = PayAnswer::Approve;
    std::optional<ExitAnswer> onExit;  // none: a window asks, a headless run leaves
    bool verbose = false;              // every log line on the terminal, not only the warnings
    std::optional<int> autoplay;       // battles for the bot to play
    std::optional<int> battle;         // a level (1-20) to fly at once, skipping the menus
    std::optional<int64_t> monkey;     // frames of game time of random input on every screen
    bool gallery = false;
    bool frameStats = false;  // time every frame, watch memory and the texture cache
    RendererChoice renderer = RendererChoice::Auto;
    bool help = false;

    bool operator==(const Options&) const = default;
};

// What parsing the command line came to: options to run with, or an exit status and what to print
// (the help text on stdout for --help, an error on stderr otherwise).
struct CliOutcome {
    std::optional<Options> options;
    int exitCode = 0;
    std::string message;
};

constexpr double kFrameSeconds = 1.0 / 60;
// The levels --battle takes.
constexpr int kFirstLevel = 1, kLastLevel = kCampaignLevels;

// args excludes the program name. Bad flags give exit status 2 and a message naming the flag.
CliOutcome parseCommandLine(const std::vector<std::string>& args);
std::string usage();

// $XDG_DATA_HOME/wyrmwing, else ~/.local/share/wyrmwing; empty when neither is known. XDG asks
// that a relative XDG_DATA_HOME be ignored.
std::string defaultSaveDirectory(const char* xdgDataHome, const char* home);

}  // namespace host
