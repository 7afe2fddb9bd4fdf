#pragma once
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"

namespace host {

// Takes every log line while it lives: keeps it for expect-log, prints it on stderr and copies it
// into the --log file. Lines may come from any thread.
class LogBook {
  public:
    LogBook();
    ~LogBook();
    LogBook(const LogBook&) = delete;
    LogBook& operator=(const LogBook&) = delete;

    // Starts copying into the file (truncated). False when it cannot be opened.
    bool copyTo(const std::string& path);
    bool contains(std::string_view text) const;

  private:
    void take(std::string_view line);

    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::ofstream copy_;
    kite::LogSink previous_;
};

}  // namespace host
