#pragma once
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"

namespace host {

// Takes every log line while it lives: keeps it for expect-log, writes it into the save folder's
// log file and the --log file, and shows warnings on the terminal (every line when verbose).
// Lines may come from any thread.
class LogBook {
  public:
    // The save folder's log file. When a line would take it past kFileLimit bytes it becomes
    // kFileName + ".1" (replacing the one before) and a fresh file starts, so the two hold at
    // most twice the limit.
    static constexpr const char* kFileName = "wyrmwing.log";
    static constexpr uintmax_t kFileLimit = 1 << 20;

    using Terminal = std::function<void(std::string_view line)>;
    // The terminal is standard error unless given.
    explicit LogBook(bool verbose = false, Terminal terminal = {});
    ~LogBook();
    LogBook(const LogBook&) = delete;
    LogBook& operator=(const LogBook&) = delete;

    // Starts copying into the file (truncated). False when it cannot be opened.
    bool copyTo(const std::string& path);
    // Appends the lines so far and every later one to the log file in the folder. False when it
    // cannot be opened.
    bool keepIn(const std::string& folder);
    bool contains(std::string_view text) const;

  private:
    void take(std::string_view line, kite::LogLevel level);
    void keep(std::string_view line);
    bool openKept(std::ios::openmode mode);

    mutable std::mutex mutex_;
    bool verbose_;
    Terminal terminal_;
    std::vector<std::string> lines_;
    std::ofstream copy_, kept_;
    std::string keptPath_;
    uintmax_t keptBytes_ = 0;
    kite::LogSink previous_;
};

}  // namespace host
