// The desktop host as a player meets it, each run a process of its own on a fresh save folder:
//  - cold start: from launch to the first frame of the main menu drawn (on a fresh install the
//    first-day dialog over it), the process's whole life with its exit (goal: below 300 ms);
//  - headless battle speed: the campaign bot flying battles flat out, game seconds per wall second
//    (goal: at least 100 times real time);
//  - idle title screen: a window on the main menu left alone, the process's own CPU time over ten
//    seconds (goal: under a quarter of a core). It needs a display (Xvfb).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bench/Quantile.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kColdStarts = 10;
constexpr int kBotBattles = 5, kBotLevel = 3;
constexpr long kBotSeed = 20260615;
constexpr double kIdleSettleSeconds = 2, kIdleSeconds = 10;

// A fresh folder, removed with everything in it.
class Folder {
  public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "host-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    bool ok() const { return !path_.empty(); }

  private:
    std::string path_;
};

// Starts the host with its output going to outputFile; the process id, or nothing.
std::optional<pid_t> launch(std::vector<std::string> args, const std::string& outputFile) {
    args.insert(args.begin(), WYRMWING_HOST);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) return std::nullopt;
    return pid;
}

// The exit status, or -1 for a process that did not exit by itself.
int finish(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_ColdStart(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        Folder saves, work;
        if (!saves.ok() || !work.ok()) {
            state.SkipWithError("no temporary folder");
            return;
        }
        const std::string dump = work / "menu.json";
        const auto t0 = Clock::now();
        const std::optional<pid_t> pid = launch(
            {"--headless", "--frames", "1", "--save-dir", saves / "saves", "--dump", dump}, work / "out.txt");
        const int status = pid ? finish(*pid) : -1;
        const auto t1 = Clock::now();
        state.SetIterationTime(seconds(t1 - t0));
        ms.push_back(1000 * seconds(t1 - t0));
        // The frame drawn was the main menu's, on a store the run made.
        if (status != 0 || readFile(dump).find("\"QM_Menu\"") == std::string::npos ||
            !fs::exists(saves / "saves/wyrmwing.db")) {
            state.SkipWithError(
                ("the host did not start to its main menu: " + readFile(work / "out.txt")).c_str());
            return;
        }
    }
    state.counters["median_ms"] = bench::quantile(ms, 0.5);
    state.counters["max_ms"] = *std::max_element(ms.begin(), ms.end());
}
BENCHMARK(BM_ColdStart)->Iterations(kColdStarts)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HeadlessBattleSpeed(benchmark::State& state) {
    for (auto _ : state) {
        Folder saves, work;
        if (!saves.ok() || !work.ok()) {
            state.SkipWithError("no temporary folder");
            return;
        }
        const std::string dump = work / "end.json", out = work / "out.txt";
        const auto t0 = Clock::now();
        const std::optional<pid_t> pid =
            launch({"--headless", "--autoplay", std::to_string(kBotBattles), "--battle",
                    std::to_string(kBotLevel), "--seed", std::to_string(kBotSeed), "--sound", "off",
                    "--save-dir", saves / "saves", "--dump", dump},
                   out);
        const int status = pid ? finish(*pid) : -1;
        const double wall = seconds(Clock::now() - t0);
        state.SetIterationTime(wall);
        // The dump counts the frames of game time, 1/60 s each.
        std::smatch frames;
        const std::string tree = readFile(dump);
        const std::string log = readFile(out);
        static const std::regex framesField(R"("frames": ([0-9]+))");
        const bool flown =
            log.find("autoplay: battle " + std::to_string(kBotBattles) + " of") != std::string::npos;
        if (status != 0 || !flown || !std::regex_search(tree, frames, framesField)) {
            state.SkipWithError("the bot did not fly its battles");
            return;
        }
        const double gameSeconds = std::stod(frames[1]) / 60;
        state.counters["game_s"] = gameSeconds;
        state.counters["wall_s"] = wall;
        state.counters["times_real_time"] = gameSeconds / wall;
    }
}
BENCHMARK(BM_HeadlessBattleSpeed)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The user and system CPU time of a process so far, in seconds.
std::optional<double> cpuSeconds(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t end = stat.rfind(')');  // the command name may hold blanks
    if (end == std::string::npos) return std::nullopt;
    std::vector<std::string> fields;
    std::string field;
    for (char c : stat.substr(end + 2)) {
        if (c == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // Counted from the state (field 3): utime and stime are fields 14 and 15.
    if (fields.size() < 13) return std::nullopt;
    return static_cast<double>(std::stoll(fields[11]) + std::stoll(fields[12])) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_IdleTitleScreenCpu(benchmark::State& state) {
    if (!getenv("DISPLAY")) {
        state.SkipWithError("no display (run under Xvfb)");
        return;
    }
    for (auto _ : state) {
        Folder saves, work;
        const std::optional<pid_t> pid = launch({"--save-dir", saves / "saves"}, work / "out.txt");
        if (!pid) {
            state.SkipWithError("the host did not start");
            return;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSettleSeconds));
        const std::optional<double> before = cpuSeconds(*pid);
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSeconds));
        const std::optional<double> after = cpuSeconds(*pid);
        const double wall = seconds(Clock::now() - t0);
        kill(*pid, SIGTERM);
        const int status = finish(*pid);
        state.SetIterationTime(wall);
        // A window that closed by itself, or died, idled nowhere; SIGTERM ends the host with 143.
        if (!before || !after || status != 143) {
            state.SkipWithError(("the window did not idle: " + readFile(work / "out.txt")).c_str());
            return;
        }
        state.counters["cores"] = (*after - *before) / wall;
    }
}
BENCHMARK(BM_IdleTitleScreenCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
