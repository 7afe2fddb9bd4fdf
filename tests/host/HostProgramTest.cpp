// The wyrmwing program itself, run in a child process on hostile input: numbers out of range, a
// NUL byte in a script, files and folders it cannot use, no display, and signals mid-run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Harness.h"

extern char** environ;

namespace host {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A value the game has saved, read with SQLite itself; nullopt when the store or the key is not
// there (yet).
std::optional<std::string> storedValue(const std::string& db, const std::string& key) {
    if (!fs::exists(db)) return std::nullopt;
    sqlite3* handle = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT value FROM kv WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(handle);
    return value;
}

// What one run of the program came to.
struct Outcome {
    bool exited = false;  // false: killed by a signal, or still running at the deadline
    int status = -1;
    std::string output;  // stdout and stderr together
};

// Runs the program in `dir` with `args`. The environment is this one with `unset` removed and
// `set` added. When `signal` is given it is sent once `ready()` holds.
Outcome runProgram(const std::string& dir, const std::vector<std::string>& args,
                   const std::vector<std::string>& unset, const std::map<std::string, std::string>& set,
                   int signal = 0, const std::function<bool()>& ready = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool keep = !set.contains(name);
        for (const std::string& u : unset) keep = keep && name != u;
        if (keep) env.push_back(entry);
    }
    for (const auto& [name, value] : set) env.push_back(name + "=" + value);
    std::vector<std::string> argv = {WYRMWING_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cArgs, cEnv;
    for (std::string& a : argv) cArgs.push_back(a.data());
    for (std::string& e : env) cEnv.push_back(e.data());
    cArgs.push_back(nullptr);
    cEnv.push_back(nullptr);

    const std::string outFile = dir + "/output.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        const int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) ::_exit(126);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::execve(cArgs[0], cArgs.data(), cEnv.data());
        ::_exit(127);
    }
    Outcome out;
    if (pid < 0) {
        ADD_FAILURE() << "cannot fork: " << std::strerror(errno);
        return out;
    }
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    bool signalled = signal == 0;
    int raw = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &raw, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the run did not end within a minute; killed";
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &raw, 0);
            break;
        }
        if (!signalled && (!ready || ready())) {
            ::kill(pid, signal);
            signalled = true;
        }
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(signalled) << "the run ended before it was ready for the signal";
    out.exited = WIFEXITED(raw);
    out.status = out.exited ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    std::ifstream in(outFile);
    std::stringstream text;
    text << in.rdbuf();
    out.output = text.str();
    return out;
}

struct HostileRun {
    std::string name;
    std::string script;  // written to script.txt when not empty
    std::vector<std::string> args;
    int status;
    std::string says;  // part of the output
    int signal = 0;    // sent once the game has saved its first-start defaults
    // Makes what the run finds in its folder besides the script: a content pack, an earlier save.
    std::function<void(const kite::testkit::TempDir&)> prepare = {};
};

// A few bytes of PNG header that claim a picture of 65535 x 65535.
std::string lyingPng() {
    using namespace std::string_literals;
    return "\x89PNG\r\n\x1a\n"s + "\0\0\0\x0dIHDR"s + "\0\0\xff\xff\0\0\xff\xff\x08\x06\0\0\0"s +
           std::string(4, '\0');
}

// The generated pack in the run's folder, with one picture replaced by a lying one.
void packWithLyingPicture(const kite::testkit::TempDir& dir) {
    fs::create_directories(dir.file("pack"));
    fs::copy(WYRMWING_CONTENT_ROOT "/hd", dir.file("pack/hd"), fs::copy_options::recursive);
    std::ofstream(dir.file("pack/hd/menu_bg.jpg"), std::ios::binary | std::ios::trunc) << lyingPng();
}

// A save an earlier run made, then damaged: the gold is text and the diamonds beyond 32 bits.
void saveWithBadValues(const kite::testkit::TempDir& dir);

// Real time, so an hour of play is still running when a signal comes.
const std::vector<std::string> kLongRun = {"--headless", "--seconds", "3600", "--speed", "1"};

void saveWithBadValues(const kite::testkit::TempDir& dir) {
    const Outcome first = runProgram(dir.path(), {"--save-dir", "saves", "--headless", "--frames", "5"}, {},
                                     {{"SDL_VIDEODRIVER", "dummy"}});
    ASSERT_EQ(first.status, 0) << first.output;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("saves/wyrmwing.db").c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    sqlite3_exec(db,
                 "UPDATE kv SET type = 2, value = 'lots' WHERE key = 'info_total_gold';"
                 "UPDATE kv SET value = 3900000000000 WHERE key = 'info_total_diamond';",
                 nullptr, nullptr, &error);
    EXPECT_EQ(error, nullptr) << error;
    sqlite3_free(error);
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_close(db);
}

// Each run gets a fresh folder with its own saves. Bad input ends it at once with status 2 and
// the reason; a signal ends it as closing the window would, with the store closed: the first
// start's defaults are in the file, and SQLite folds its write-ahead log back into the file and
// removes it only on a clean close.
TEST(HostProgram, HostileInputEndsTheRunWithItsStatusAndReason) {
    using namespace std::string_literals;
    const std::vector<HostileRun> cases = {
        {"SIGTERM", "", kLongRun, 143, "host: signal 15: ending the run", SIGTERM},
        {"SIGINT", "", kLongRun, 130, "host: signal 2: ending the run", SIGINT},
        {"huge wait",
         "tap 1 2\nwait 1e18\n",
         {"--headless", "--script", "script.txt"},
         2,
         "script.txt:2: wait needs SECONDS from 0 to 3600, got '1e18'"},
        {"negative drag",
         "drag 1 2 3 4 -1\n",
         {"--headless", "--script", "script.txt"},
         2,
         "script.txt:1: drag needs SECONDS from 0 to 3600, got '-1'"},
        {"NaN coordinate",
         "# start\ntap nan 5\n",
         {"--headless", "--script", "script.txt"},
         2,
         "script.txt:2: tap: 'nan' is not a number (tap X Y)"},
        {"infinite coordinate",
         "move 1e39 5\n",
         {"--headless", "--script", "script.txt"},
         2,
         "script.txt:1: move needs X from -10000 to 10000, got '1e39'"},
        {"NUL byte",
         "wait 0.1\nwait 0.1\n\0tap 1 2\n"s,
         {"--headless", "--script", "script.txt"},
         2,
         "script.txt:3: the line holds a NUL byte"},
        {"script is a folder",
         "",
         {"--headless", "--script", "."},
         2,
         ".: cannot read the script: is a directory"},
        {"no script",
         "",
         {"--headless", "--script", "none.txt"},
         2,
         "none.txt: cannot read the script: no such file"},
        {"speed too high",
         "",
         {"--headless", "--frames", "5", "--speed", "1e18"},
         2,
         "--speed needs a factor from 0.01 to 1000, got '1e18'"},
        {"speed NaN", "", {"--headless", "--frames", "5", "--speed", "nan"}, 2, "--speed needs a factor"},
        {"endless seconds", "", {"--headless", "--seconds", "inf"}, 2, "--seconds needs a number of seconds"},
        {"frames overflow",
         "",
         {"--headless", "--frames", "1e18"},
         2,
         "--frames needs a whole number of frames"},
        {"seed overflow",
         "",
         {"--headless", "--frames", "5", "--seed", "99999999999999999999"},
         2,
         "--seed needs a whole number"},
        {"autoplay negative",
         "",
         {"--headless", "--autoplay", "-3"},
         2,
         "--autoplay needs a number of battles"},
        {"save dir is a file",
         "wait 0\n",
         {"--headless", "--frames", "5", "--save-dir", "script.txt"},
         2,
         "--save-dir script.txt: is a file"},
        {"content missing",
         "",
         {"--headless", "--frames", "5", "--content", "nowhere"},
         2,
         "--content nowhere: no such folder"},
        {"content without hd",
         "",
         {"--headless", "--frames", "5", "--content", "."},
         2,
         "--content .: has no hd folder in it"},
        // Damaged content and saves are reported and played through.
        {"lying picture",
         "",
         {"--headless", "--frames", "30", "--content", "pack"},
         0,
         "too large (65535x65535, at most ",  // the limit is the GL driver's own
         0,
         packWithLyingPicture},
        {"gold saved as text",
         "",
         {"--headless", "--frames", "30"},
         0,
         "save: info_total_gold holds the text \"lots\", not a number; keeping 2000",
         0,
         saveWithBadValues},
        {"diamonds beyond 32 bits",
         "",
         {"--headless", "--frames", "30"},
         0,
         "save: info_total_diamond = 3900000000000 is out of range",
         0,
         saveWithBadValues},
    };
    for (const HostileRun& c : cases) {
        kite::testkit::TempDir dir;
        if (!c.script.empty()) std::ofstream(dir.file("script.txt"), std::ios::binary) << c.script;
        if (c.prepare) c.prepare(dir);
        std::vector<std::string> args = {"--save-dir", "saves"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const std::string db = dir.file("saves/wyrmwing.db");
        const Outcome out = runProgram(dir.path(), args, {}, {{"SDL_VIDEODRIVER", "dummy"}}, c.signal,
                                       [&] { return storedValue(db, "info_total_gold").has_value(); });
        EXPECT_TRUE(out.exited) << c.name << ": died of signal " << -out.status;
        EXPECT_EQ(out.status, c.status) << c.name << ":\n" << out.output;
        EXPECT_NE(out.output.find(c.says), std::string::npos) << c.name << " said:\n" << out.output;
        if (!c.signal) continue;
        EXPECT_FALSE(fs::exists(db + "-wal")) << c.name << ": the store was not closed";
        EXPECT_EQ(storedValue(db, "info_total_gold"), "2000") << c.name;
    }
}

// Without a display SDL would open an invisible window and play unseen for ever; the program
// says so and stops instead, and leaves no save folder behind.
TEST(HostProgram, AWindowRunWithoutADisplayStopsAtOnce) {
    const std::map<std::string, std::string> drivers[] = {{}, {{"SDL_VIDEODRIVER", "dummy"}}};
    for (const auto& driver : drivers) {
        kite::testkit::TempDir dir;
        const Outcome out = runProgram(dir.path(), {"--save-dir", "saves", "--frames", "36000"},
                                       {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, driver);
        EXPECT_EQ(out.status, 2) << out.output;
        EXPECT_NE(
            out.output.find("wyrmwing: cannot open a window: there is no display to show it on (neither "
                            "DISPLAY nor WAYLAND_DISPLAY is set"),
            std::string::npos)
            << out.output;
        EXPECT_NE(out.output.find("--headless needs none."), std::string::npos) << out.output;
        EXPECT_FALSE(fs::exists(dir.file("saves")));
    }
}

}  // namespace
}  // namespace host
