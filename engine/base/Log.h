#pragma once
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace kite {

// Information (what the game is doing) or a warning (something went wrong and the run goes on).
// The level travels beside the line, so a line's text is the same at every level.
enum class LogLevel { Info, Warning };

// One line per call, printf-style. Safe from any thread.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(std::string_view line, LogLevel level = LogLevel::Info);

// Warns with each line once per key: a damaged file met on every visit of a screen is named once, and
// again only when its bytes change (the caller folds them into the key). Not for use across threads.
class LogOnce {
  public:
    void log(const std::string& key, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void forget() { said_.clear(); }

  private:
    std::set<std::string> said_;
};

// Content can be missing, so a call handed null warns with one line naming itself and does nothing:
// `if (refuseNull(child, "Node::addChild")) return;`. True when the object is null.
bool refuseNull(const void* object, const char* call);

// Where lines go (stderr by default). Returns the previous sink. Tests capture every line through it.
using LogSink = std::function<void(std::string_view, LogLevel)>;
LogSink setLogSink(LogSink sink);
// For a sink that takes every line alike.
LogSink setLogSink(std::function<void(std::string_view)> sink);

}  // namespace kite
