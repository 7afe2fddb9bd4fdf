/*
 * Puts itself in place of the log sink while it lives: each line is stored, printed and, once
 * copyTo has opened a file, copied there, with one mutex over lines and file.
 */
#include "hosts/desktop/LogBook.h"

#include <cstdio>

namespace host {

LogBook::LogBook() {
    previous_ = kite::setLogSink([this](std::string_view line) { take(line); });
}

LogBook::~LogBook() {
    // Hands logging back to the sink that the constructor replaced.
    kite::setLogSink(std::move(previous_));
}

bool LogBook::copyTo(const std::string& path) {
    std::lock_guard lock(mutex_);
    copy_.open(path, std::ios::binary | std::ios::trunc);
    return copy_.is_open();
}

void LogBook::take(std::string_view line) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    // Flushed line by line, so a crash keeps what led to it.
    if (copy_.is_open()) copy_ << line << std::endl;
}

bool LogBook::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const std::string& line : lines_)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace host
