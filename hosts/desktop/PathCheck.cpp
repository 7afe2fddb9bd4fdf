#include "hosts/desktop/PathCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace host {
namespace {

// The cause behind an errno, in the words the messages use.
std::string cause(int error, bool wantFolder) {
    switch (error) {
        case ENOENT:
            return wantFolder ? "no such folder" : "no such file";
        case EACCES:
        case EPERM:
            return "permission denied";
        case EISDIR:
            return "is a directory";
        case ENOTDIR:
            return "a part of the path is a file";
        default:
            return std::strerror(error);
    }
}

// With the ids the program acts with (access() would ask about the real ones).
bool mayUse(const std::string& path, int mode) {
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

// Why `path` is not a folder the host can list, or empty.
std::string folderProblem(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return cause(errno, true);
    if (!S_ISDIR(st.st_mode)) return "is a file";
    // Listing names needs read permission, and reaching the entries needs search permission, hence
    // both bits.
    if (!mayUse(path, R_OK | X_OK)) return cause(errno, true);
    return {};
}

// Closes the descriptor however the read ends.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<std::string> readSmallFile(const std::string& path, size_t maxBytes, std::string& why) {
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        why = cause(errno, false);
        return std::nullopt;
    }
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
        // A signal that arrives before any data is no failure, so the read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = cause(errno, false);  // a directory opens, and its read says EISDIR
            return std::nullopt;
        }
        if (n == 0) return text;
        text.append(chunk, static_cast<size_t>(n));
        // Checked after each chunk, so an endless source is stopped at most 64 KiB past the limit.
        // Exactly maxBytes still passes.
        if (text.size() > maxBytes) {
            why = "is bigger than " + std::to_string(maxBytes >> 20) + " MiB";
            return std::nullopt;
        }
    }
}

std::string saveDirectoryProblem(const std::string& dir) {
    if (std::string why = folderProblem(dir); why == "no such folder") {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        // An error here is often about a parent, such as a file in the middle of the path.
        if (ec) return "cannot make it: " + cause(ec.value(), true);
    } else if (!why.empty()) {
        return why;
    }
    if (!mayUse(dir, W_OK)) {
        // Saved now because the next mayUse may overwrite errno, and the message must name the
        // failed write check.
        const int error = errno;
        if (mayUse(dir + "/wyrmwing.db", R_OK)) return {};
        return cause(error, true);
    }
    return {};
}

std::string outputFileProblem(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "is a directory";
        return mayUse(path, W_OK) ? std::string() : cause(errno, false);
    }
    if (errno != ENOENT) return cause(errno, false);
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const std::string folder = parent.empty() ? "." : parent.string();
    if (std::string why = folderProblem(folder); !why.empty())
        return why == "is a file" ? "a part of the path is a file" : why;
    return mayUse(folder, W_OK) ? std::string() : cause(errno, true);
}

std::string contentFolderProblem(const std::string& root) {
    if (std::string why = folderProblem(root); !why.empty()) return why;
    const std::string hd = root + "/hd";
    std::string why = folderProblem(hd);
    // The root passed its own check above, so a missing folder here can be blamed on hd.
    if (why == "no such folder") return "has no hd folder in it";
    if (why == "is a file") return "its hd is a file, not a folder";
    return why.empty() ? why : "its hd folder: " + why;
}

}  // namespace host
