#include "hosts/desktop/LogBook.h"

#include <cstdio>
#include <filesystem>

namespace host {

LogBook::LogBook(bool verbose, Terminal terminal) : verbose_(verbose), terminal_(std::move(terminal)) {
    if (!terminal_)
        terminal_ = [](std::string_view line) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        };
    previous_ = kite::setLogSink([this](std::string_view line, kite::LogLevel level) { take(line, level); });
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

bool LogBook::keepIn(const std::string& folder) {
    std::lock_guard lock(mutex_);
    keptPath_ = (std::filesystem::path(folder) / kFileName).string();
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(keptPath_, ec);
    keptBytes_ = ec ? 0 : size;
    if (!openKept(std::ios::app)) return false;
    for (const std::string& line : lines_) keep(line);
    return true;
}

bool LogBook::openKept(std::ios::openmode mode) {
    kept_.close();
    kept_.clear();
    kept_.open(keptPath_, std::ios::binary | mode);
    return kept_.is_open();
}

void LogBook::keep(std::string_view line) {
    if (!kept_.is_open()) return;
    const uintmax_t bytes = line.size() + 1;
    if (keptBytes_ > 0 && keptBytes_ + bytes > kFileLimit) {
        std::error_code ec;
        kept_.close();
        std::filesystem::rename(keptPath_, keptPath_ + ".1", ec);
        keptBytes_ = 0;
        if (!openKept(std::ios::trunc)) return;
    }
    kept_ << line << '\n';
    kept_.flush();
    keptBytes_ += bytes;
}

void LogBook::take(std::string_view line, kite::LogLevel level) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
    if (verbose_ || level == kite::LogLevel::Warning) terminal_(line);
    // Flushed line by line, so a crash keeps what led to it.
    if (copy_.is_open()) copy_ << line << std::endl;
    keep(line);
}

bool LogBook::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const std::string& line : lines_)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace host
