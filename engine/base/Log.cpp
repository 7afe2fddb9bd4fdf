/*
 * Formats log lines and hands them to one process-wide sink, guarded by a mutex. The printf-style
 * calls end in logLine, which takes the lock; setLogSink swaps the sink under that same lock.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace kite {
namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& sink() {
    // Built on first use, so logging also works from the initialisers of other static objects.
    static LogSink s = [](std::string_view line, LogLevel) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    };
    return s;
}
}  // namespace

void logLine(std::string_view line, LogLevel level) {
    // The lock is held while the sink runs, so a sink must not log or call setLogSink itself.
    std::lock_guard lock(sinkMutex());
    if (sink()) sink()(line, level);
}

namespace {
void logFormatted(LogLevel level, const char* format, va_list args) {
    // Holds 1023 characters and the terminator; vsnprintf cuts off the rest.
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    logLine(buffer, level);
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logFormatted(LogLevel::Info, format, args);
    va_end(args);
}

void warn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logFormatted(LogLevel::Warning, format, args);
    va_end(args);
}

void LogOnce::log(const std::string& key, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (said_.insert(key + '\n' + buffer).second) logLine(buffer, LogLevel::Warning);
}

bool refuseNull(const void* object, const char* call) {
    if (object) return false;
    warn("%s: given nothing, ignored", call);
    return true;
}

LogSink setLogSink(LogSink next) {
    std::lock_guard lock(sinkMutex());
    LogSink previous = std::move(sink());
    sink() = std::move(next);
    return previous;
}

LogSink setLogSink(std::function<void(std::string_view)> sink) {
    // An empty function has to stay empty: wrapped in the lambda it would pass logLine's test and
    // throw when called.
    if (!sink) return setLogSink(LogSink());
    return setLogSink(LogSink([sink = std::move(sink)](std::string_view line, LogLevel) { sink(line); }));
}

}  // namespace kite
