#include "hosts/desktop/KeptApprovals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"

namespace host {

KeptApprovals::KeptApprovals(std::string folder)
    : path_(folder.empty() ? std::string() : folder + "/" + kFileName) {
    if (path_.empty()) return;
    // Only a plain file is read: opening a FIFO would wait for a writer that never comes.
    std::error_code error;
    const auto type = std::filesystem::status(path_, error).type();
    if (type == std::filesystem::file_type::not_found) return;
    if (type != std::filesystem::file_type::regular) {
        kite::warn("java side: %s is not a file; no approval is kept before it goes", path_.c_str());
        return;
    }
    std::ifstream in(path_);
    std::string line;
    while (std::getline(in, line)) {
        char* end = nullptr;
        const long pack = std::strtol(line.c_str(), &end, 10);
        if (line.empty() || *end != '\0' || pack < 0 || pack > 9)
            kite::log("java side: %s: line \"%s\" is no pack; left out", path_.c_str(), line.c_str());
        else
            packs_.push_back(static_cast<int>(pack));
    }
    if (!packs_.empty()) kite::log("java side: %zu approved payments not yet credited", packs_.size());
}

bool KeptApprovals::write(const std::vector<int>& packs) const {
    if (path_.empty()) return true;
    std::string text;
    for (int pack : packs) text += std::to_string(pack) + "\n";
    const std::string fresh = path_ + ".new";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    int error = errno;
    if (ok) {
        const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
        ok = written == static_cast<ssize_t>(text.size());
        error = written < 0 ? errno : EIO;  // a short write sets no errno
    }
    if (ok && ::fdatasync(fd) != 0) {
        ok = false;
        error = errno;
    }
    if (fd >= 0) ::close(fd);
    if (ok && ::rename(fresh.c_str(), path_.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        kite::warn("java side: %s could not be written: %s", path_.c_str(), std::strerror(error));
        ::unlink(fresh.c_str());
        return false;
    }
    // The rename itself lasts once the folder is synced.
    const std::string folder = path_.substr(0, path_.rfind('/'));
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool KeptApprovals::add(int pack) {
    std::vector<int> next = packs_;
    next.push_back(pack);
    if (!write(next)) return false;
    packs_ = std::move(next);
    return true;
}

bool KeptApprovals::remove(int pack) {
    std::vector<int> next = packs_;
    const auto it = std::find(next.begin(), next.end(), pack);
    if (it == next.end()) return false;
    next.erase(it);
    if (!write(next)) return false;
    packs_ = std::move(next);
    return true;
}

bool KeptApprovals::holds(int pack) const {
    return std::find(packs_.begin(), packs_.end(), pack) != packs_.end();
}

std::vector<int> KeptApprovals::packs() const {
    return packs_;
}

}  // namespace host
