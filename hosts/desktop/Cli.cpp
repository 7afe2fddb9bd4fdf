/*
 * Turns the command line into Options, driven by one table of flags. parseCommandLine finds each
 * argument's row, fetches its value and runs the row's handler, which checks the value and stores
 * it; once all arguments are read, it refuses combinations that contradict each other. usage()
 * prints its flag list from the same table, so a new row is both parsed and documented. The
 * outcome carries either the options or an exit status with a text to print. The arguments must
 * come without the program's name, since a word that does not start with a dash is refused.
 */
#include "hosts/desktop/Cli.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string_view>
#include <utility>

#include "hosts/desktop/Limits.h"
#include "hosts/desktop/drive/Numbers.h"
#include "hosts/desktop/drive/ScriptLimits.h"

namespace host {
namespace {

// A handler returns an error message, or empty when the value was good.
using Handler = std::function<std::string(Options&, const std::string& value)>;

// One row of the table. An empty value text does double duty: the help leaves it out, and the
// parser takes it to mean that the next argument is not this flag's. The views point at string
// literals, which live as long as the program.
struct Flag {
    std::string_view name;
    std::string_view value;  // what the value is called in the help; empty: the flag takes none
    std::string_view help;
    Handler apply;
};

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

// Upper case passes too, as in "A.PNG". The length check keeps size() - 4 from wrapping round on a
// short name, and the lambda takes unsigned char because tolower is undefined for negative values.
bool endsWithPng(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".png";
}

// Makes the handler for a flag that stores its value as it stands; the member pointer says which
// field. Only emptiness is checked, which catches "--dump=", so whether the file can be opened
// shows later.
Handler path(std::string Options::*field) {
    return [field](Options& o, const std::string& v) -> std::string {
        if (v.empty()) return "needs a path";
        o.*field = v;
        return {};
    };
}

// A flag that takes one of a few words sets its field to the word's value.
template <class Field, class Value>
Handler oneOf(Field Options::*field, std::vector<std::pair<std::string, Value>> words) {
    // The handler owns its word list, moved into the closure, because it outlives this call inside
    // the flag table.
    return [field, words = std::move(words)](Options& o, const std::string& v) -> std::string {
        std::string names;
        for (size_t i = 0; i < words.size(); ++i) {
            if (words[i].first == v) {
                o.*field = words[i].second;
                return {};
            }
            // The names are gathered while searching, so a failed search has its message ready.
            // The last word is joined with "or": "approve, decline or none". A match returns early
            // and drops what was gathered.
            names += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i].first;
        }
        return "needs " + names + ", got " + quoted(v);
    };
}

// A flag that takes no value sets its field.
Handler set(bool Options::*field) {
    // The value is ignored: parseCommandLine has already refused one given with "=" and passes an
    // empty string.
    return [field](Options& o, const std::string&) {
        o.*field = true;
        return std::string();
    };
}

// Built on the first call and kept until the program ends, so findFlag's pointers and the names
// stored in parseCommandLine's seen stay valid. The order of the rows is the order of the help.
const std::vector<Flag>& flags() {
    static const std::vector<Flag> table = {
        {"--headless", "", "render offscreen, no display needed (give it a limit or a script)",
         set(&Options::headless)},
        {"--frames", "N", "stop after N frames of game time (1/60 s each)",
         [](Options& o, const std::string& v) -> std::string {
             // Parsed wide and checked against the limits before it is stored; the !n test must
             // come first, as *n may not be read when the text was no number.
             auto n = parseWholeNumber(v);
             if (!n || *n < 1 || *n > limits::kMaxFrames)
                 return "needs a whole number of frames from 1 to " + std::to_string(limits::kMaxFrames) +
                        ", got " + quoted(v);
             o.frames = *n;
             return {};
         }},
        {"--seconds", "S", "stop after S seconds of game time",
         [](Options& o, const std::string& v) -> std::string {
             auto s = parseDecimal(v);
             if (!s || *s <= 0 || *s > limits::kMaxRunSeconds)
                 return "needs a number of seconds above 0 and up to " +
                        formatNumber(limits::kMaxRunSeconds) + ", got " + quoted(v);
             // Seconds are stored as frames, in the same field as --frames: at 1/60 s a frame, 2.5
             // becomes 150. A time as short as 0.001 rounds to 0 and is raised to 1, so an
             // accepted time plays at least one frame.
             o.frames = std::max<int64_t>(1, std::llround(*s / kFrameSeconds));
             return {};
         }},
        {"--speed", "X", "game time runs X times real time (headless without it: flat out)",
         [](Options& o, const std::string& v) -> std::string {
             auto x = parseDecimal(v);
             if (!x || *x < limits::kMinSpeed || *x > limits::kMaxSpeed)
                 return "needs a factor from " + formatNumber(limits::kMinSpeed) + " to " +
                        formatNumber(limits::kMaxSpeed) + ", got " + quoted(v);
             o.speed = *x;
             return {};
         }},
        {"--script", "FILE", "play the input script in FILE", path(&Options::script)},
        {"--screenshot", "FILE.png", "save the last frame as a PNG at exit",
         [](Options& o, const std::string& v) -> std::string {
             // Checked here, so a wrong ending is refused before the run and not at its end, when
             // the picture is due.
             if (!endsWithPng(v)) return "needs a file name ending in .png, got " + quoted(v);
             o.screenshot = v;
             return {};
         }},
        {"--dump", "FILE.json", "write the running scene tree as JSON at exit", path(&Options::dump)},
        {"--log", "FILE",
         "copy every log line into FILE (they all go into wyrmwing.log in the save folder too)",
         path(&Options::log)},
        {"--verbose", "", "show every log line on standard error, not only the warnings",
         set(&Options::verbose)},
        {"--save-dir", "DIR", "keep saves in DIR (default $XDG_DATA_HOME/wyrmwing)", path(&Options::saveDir)},
        {"--content", "DIR", "play with the content pack in DIR/hd", path(&Options::content)},
        {"--seed", "N", "srand48(N) before anything, so a scripted run replays exactly",
         [](Options& o, const std::string& v) -> std::string {
             auto n = parseWholeNumber(v);
             // long has 32 bits on some platforms; a seed that does not fit is refused, not cut,
             // since a cut one would replay another run.
             if (!n || *n < LONG_MIN || *n > LONG_MAX) return "needs a whole number, got " + quoted(v);
             o.seed = static_cast<long>(*n);
             return {};
         }},
        {"--today", "YYYY-MM-DD", "play as if the calendar said this date (the daily reward counts days)",
         [](Options& o, const std::string& v) -> std::string {
             // The length and the extra %c together demand the full form. A good date fills three
             // fields and leaves nothing for %c, so sscanf returns 3; "2026-1-24x" also has ten
             // characters, but its x is read into tail, the result is 4 and it is refused.
             kite::CalendarDate d;
             char tail = 0;
             if (v.size() != 10 ||
                 std::sscanf(v.c_str(), "%4d-%2d-%2d%c", &d.year, &d.month, &d.day, &tail) != 3 ||
                 d.year < 1970 || !kite::isValidDate(d))
                 return "needs a date like 2026-12-24, got " + quoted(v);
             o.today = d;
             return {};
         }},
        {"--sound", "on|off", "the sound setting the Java side reports (default on)",
         oneOf<bool, bool>(&Options::sound, {{"on", true}, {"off", false}})},
        {"--lang", "en|zh",
         "the language of the game's texts (default: from LC_ALL, LC_MESSAGES or LANG; English unless "
         "they name Chinese)",
         oneOf<std::string, std::string>(&Options::language, {{"en", "en"}, {"zh", "zh"}})},
        {"--renderer", "gles|sdl",
         "what draws: gles (OpenGL ES; headless on EGL, no display needed) or sdl (SDL's own "
         "renderer); default gles, falling back to sdl where no GL ES context can be made",
         oneOf<RendererChoice, RendererChoice>(
             &Options::renderer, {{"gles", RendererChoice::Gles}, {"sdl", RendererChoice::Sdl}})},
        {"--pay", "approve|decline|none", "how the simulated payment service answers (default approve)",
         oneOf<PayAnswer, PayAnswer>(
             &Options::pay,
             {{"approve", PayAnswer::Approve}, {"decline", PayAnswer::Decline}, {"none", PayAnswer::None}})},
        {"--on-exit", "leave|stay",
         "the answer to \"Leave Wyrmwing?\" when the game asks to leave (Back on the title or character "
         "screen); default: a window asks the player, a headless run, a script, the bot and the monkey leave",
         oneOf<std::optional<ExitAnswer>, ExitAnswer>(
             &Options::onExit, {{"leave", ExitAnswer::Leave}, {"stay", ExitAnswer::Stay}})},
        {"--autoplay", "N",
         "a bot plays N battles from the main menu, by the screens' buttons, or all on --battle's level, "
         "and prints a line for each",
         [](Options& o, const std::string& v) -> std::string {
             auto n = parseWholeNumber(v);
             if (!n || *n < 1 || *n > limits::kMaxAutoplayBattles)
                 return "needs a number of battles from 1 to " + std::to_string(limits::kMaxAutoplayBattles) +
                        ", got " + quoted(v);
             // The cast loses nothing, because the limit was checked on the wide number above.
             o.autoplay = static_cast<int>(*n);
             return {};
         }},
        {"--battle", "N", "fly level N (1 to 20) at once, as the level map would start it",
         [](Options& o, const std::string& v) -> std::string {
             auto n = parseWholeNumber(v);
             if (!n || *n < kFirstLevel || *n > kLastLevel)
                 return "needs a level from " + std::to_string(kFirstLevel) + " to " +
                        std::to_string(kLastLevel) + ", got " + quoted(v);
             // Stays counted from 1, as host::enterBattle takes it.
             o.battle = static_cast<int>(*n);
             return {};
         }},
        {"--monkey", "SECONDS",
         "random touches, drags and Back/Menu on every screen for SECONDS of game time, checking the "
         "game's rules after every frame (exit 1 on the first broken one); --seed N replays it",
         [](Options& o, const std::string& v) -> std::string {
             auto s = parseDecimal(v);
             if (!s || *s <= 0 || *s > limits::kMaxRunSeconds)
                 return "needs a number of seconds above 0 and up to " +
                        formatNumber(limits::kMaxRunSeconds) + ", got " + quoted(v);
             // Kept in frames like --seconds, but in its own field: 10 seconds are 600 frames.
             o.monkey = std::max<int64_t>(1, std::llround(*s / kFrameSeconds));
             return {};
         }},
        {"--gallery", "", "show every picture of the content pack, a page at a time", set(&Options::gallery)},
        {"--frame-stats", "",
         "draw and time every frame, even headless; each battle line of --autoplay "
         "adds the longest frame in the battle and between battles, the resident memory and the "
         "texture cache, and each screen that comes in prints a 'stats:' line",
         set(&Options::frameStats)},
        {"--help", "", "show this help", set(&Options::help)},
    };
    return table;
}

// Finds the row by its exact name, so a shortened "--frame" is unknown; null when there is none.
// "-h" is the one short form, turned into the long name before the search.
const Flag* findFlag(std::string_view name) {
    if (name == "-h") name = "--help";
    for (const Flag& f : flags())
        if (f.name == name) return &f;
    return nullptr;
}

// The outcome for any bad command line: no options, exit status 2 as the help promises, and the
// message with a hint below it.
CliOutcome failure(const std::string& message) {
    return {std::nullopt, 2, message + "\nTry 'wyrmwing --help'."};
}

}  // namespace

// Reads the arguments from left to right and stops at the first error. A flag given twice runs its
// handler twice, so for flags that store a value the last one counts. Checks on combinations wait
// until after the loop, which makes them independent of the order the flags were typed in.
CliOutcome parseCommandLine(const std::vector<std::string>& args) {
    Options o;
    // Needed beside the options because --frames and --seconds fill the same field, which cannot
    // tell which of them was given. It holds views of the table's names, never of the loop's own
    // name string, which is gone after each round.
    std::set<std::string_view> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // With position 0 rfind tests only the start of the argument.
        if (arg.rfind("-", 0) != 0) return failure("unexpected argument " + quoted(arg));
        // Both "--frames 60" and "--frames=60".
        std::string name = arg, value;
        bool inlineValue = false;
        // Only the first "=" splits, so a value may contain more of them: "--dump=a=b.json" gives
        // the path "a=b.json".
        if (auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        const Flag* flag = findFlag(name);
        if (!flag) return failure("unknown flag " + quoted(name));
        // A flag without a value refuses "--verbose=1" but leaves the next argument alone, which
        // is then read as a flag of its own.
        if (flag->value.empty()) {
            if (inlineValue) return failure(name + " takes no value");
        } else if (!inlineValue) {
            // The next argument is taken whatever it starts with, so "--seed -5" works; moving i
            // past it keeps the loop from reading it as a flag.
            if (i + 1 >= args.size()) return failure(name + " needs " + std::string(flag->value));
            value = args[++i];
        }
        // Handlers do not know their flag's name, so it is put in front here: "--battle" and
        // "needs a level from 1 to 20, got '25'" make one sentence.
        if (std::string error = flag->apply(o, value); !error.empty()) return failure(name + " " + error);
        seen.insert(flag->name);
    }
    // Comes before the checks on combinations, so "--headless --help" shows the help with status
    // 0. An unknown flag or a bad value anywhere on the line has already failed by now.
    if (o.help) return {std::nullopt, 0, usage()};

    if (seen.contains("--frames") && seen.contains("--seconds"))
        return failure("give --frames or --seconds, not both");
    if (o.autoplay && o.gallery) return failure("--autoplay plays the game; it cannot run with --gallery");
    if (o.battle && o.gallery) return failure("--battle plays the game; it cannot run with --gallery");
    // The message names the first clash in the list's order, not in the order typed. Flags outside
    // the list, such as --seed, --speed or --headless, go with the monkey.
    if (o.monkey) {
        // The monkey is the only input and says when the run ends.
        for (std::string_view other :
             {"--frames", "--seconds", "--script", "--autoplay", "--battle", "--gallery"})
            if (seen.contains(other))
                return failure("--monkey plays by itself; it cannot run with " + std::string(other));
    }
    // A headless run has no window to close, so something must end it. --gallery or --battle alone
    // does not count: either still needs one of the flags named here.
    if (o.headless && !o.frames && o.script.empty() && !o.autoplay && !o.monkey)
        return failure(
            "--headless needs --frames, --seconds, --script, --autoplay or --monkey to know when to stop");
    return {std::move(o), 0, {}};
}

// Builds the help from the flag table and the limits that the handlers check, so the ranges shown
// follow the constants when these change.
std::string usage() {
    std::string text =
        "Usage: wyrmwing [flags]\n"
        "Plays Wyrmwing in a 1067 x 640 window (mouse = finger, Escape = Back, F1 or M = Menu),\n"
        "or headless with --headless. In a battle the arrow keys or WASD and a controller's left\n"
        "stick steer the heroine, P or the controller's Start pauses.\n\nFlags:\n";
    for (const Flag& f : flags()) {
        std::string left = "  " + std::string(f.name);
        if (!f.value.empty()) left += " " + std::string(f.value);
        // Pads the left column so that the help texts line up at column 34. "  --headless" has 12
        // characters and gets 22 blanks; a left part over 32 characters would still get two blanks
        // and push its help text to the right.
        left.resize(std::max<size_t>(left.size() + 2, 34), ' ');
        text += left + std::string(f.help) + "\n";
    }
    // Unlike the flag lines, the script commands and exit statuses here are plain text and must be
    // edited by hand when they change; only the figures follow the constants. The shift by 20
    // turns bytes into whole MiB and drops any remainder.
    text +=
        "\nInput script, one command a line, '#' starts a comment (a whole line, or after a blank\n"
        "on any line but expect-log); coordinates in design points, origin bottom left:\n"
        "  wait SECONDS | tap X Y | down X Y | move X Y | up X Y | drag X1 Y1 X2 Y2 SECONDS\n"
        "  key back|menu|pause|bomb | key-down left|right|up|down | key-up left|right|up|down\n"
        "  screenshot FILE.png | dump FILE.json | expect-log TEXT\n"
        "SECONDS from 0 to " +
        formatNumber(limits::kMaxWaitSeconds) + ", coordinates from " +
        formatNumber(-limits::kMaxCoordinate) + " to " + formatNumber(limits::kMaxCoordinate) +
        "; printable text (tabs allowed), lines of up to " + std::to_string(limits::kMaxScriptLine) +
        " characters,\na script of up to " + std::to_string(limits::kMaxScriptBytes >> 20) +
        " MiB.\n"
        "A tap is down, one frame, up; screenshot and dump save the next frame drawn. Without\n"
        "--frames or --seconds the run ends one second after the last command.\n"
        "\nRanges: --frames 1 to " +
        std::to_string(limits::kMaxFrames) + ", --seconds up to " + formatNumber(limits::kMaxRunSeconds) +
        ", --speed " + formatNumber(limits::kMinSpeed) + " to " + formatNumber(limits::kMaxSpeed) +
        ", --autoplay 1 to " + std::to_string(limits::kMaxAutoplayBattles) + ", --battle " +
        std::to_string(kFirstLevel) + " to " + std::to_string(kLastLevel) +
        ".\n"
        "\nExit status: 0 success, 1 a failed expectation or output, 2 a bad flag, script line, file\n"
        "or folder, or no display for a window; 130 after SIGINT (Ctrl-C), 143 after SIGTERM.\n";
    return text;
}

// Takes the two environment values as arguments, and either may be null or empty. Only an absolute
// path counts: "/data" gives "/data/wyrmwing", while a relative first value is passed over for
// home, where "/home/me" gives "/home/me/.local/share/wyrmwing". When neither will do the result
// is empty, which the caller must handle before using it as a folder.
std::string defaultSaveDirectory(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/wyrmwing";
    if (home && home[0] == '/') return std::string(home) + "/.local/share/wyrmwing";
    return {};
}

}  // namespace host
