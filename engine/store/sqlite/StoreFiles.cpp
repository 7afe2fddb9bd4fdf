/*
 * Inspects a store's database and its SQLite companions on disk and moves a damaged set out of the
 * way. The read side opens files through one guarded helper, so that the log check works on a
 * bounded prefix in memory. moveAside picks an unused name, links the whole set to it and then
 * drops the old names, falling back to renames where links are refused. finishMoveAside must run
 * while no database has the old name: it looks for the newest earlier set able to take the stray
 * companions, or hands them to moveAside.
 */
#include "engine/store/sqlite/StoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace kite::store_files {
namespace fs = std::filesystem;
namespace {

// Closes the descriptor however the read ends.
struct Descriptor {
    int fd;
    explicit Descriptor(int fd) : fd(fd) {}
    // The moved-from object is left with -1, so its destructor does not close the descriptor that
    // now belongs to the new owner.
    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Opens a regular file for reading without waiting on a FIFO; why says what else is there.
Descriptor openRegular(const std::string& path, std::string& why) {
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        // A missing file leaves why empty, so callers can tell "nothing there" from "there but
        // unreadable".
        why = errno == ENOENT ? "" : std::string("cannot be read: ") + std::strerror(errno);
        return file;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        why = std::string("cannot be read: ") + std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        why = "is a directory";
    } else if (S_ISFIFO(st.st_mode)) {
        why = "is a FIFO";
    } else if (!S_ISREG(st.st_mode)) {
        why = "is not a regular file";
    } else {
        return file;
    }
    ::close(file.fd);
    // The descriptor was closed by hand just above; -1 keeps the destructor from closing the same
    // number twice and marks the result as failed.
    file.fd = -1;
    return file;
}

// lstat does not follow links, so a dangling symbolic link still counts as a taken name.
bool lexists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Two names are one file when device and inode both match, which is what a hard link looks like
// before its old name is removed.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// File systems without hard links say so with one of these.
bool noHardLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == EXDEV;
}

// Renames `from` to `to` unless `to` exists (checked first: not atomic, for file systems without
// hard links). Returns an errno.
int renameNoReplace(const std::string& from, const std::string& to) {
    // rename() silently replaces an existing target, so this check is what keeps an earlier file
    // from being overwritten.
    if (lexists(to)) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves one file without ever replacing another: link() refuses an existing name atomically.
int moveNoReplace(const std::string& from, const std::string& to) {
    // If the unlink fails, the file is left under both names; finishMoveAside recognises that
    // through sameFile and then only removes the old one.
    if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0 ? 0 : errno;
    if (!noHardLinks(errno)) return errno;
    return renameNoReplace(from, to);
}

// A name is free only if none of the four suffixes exists under it; otherwise files of two
// different sets would mix.
bool setTaken(const std::string& name) {
    for (const char* suffix : kSuffixes)
        if (lexists(name + suffix)) return true;
    return false;
}

// The order of the names moveAside gives: its time, then its counter.
std::optional<std::pair<long long, long long>> asideOrder(std::string_view name, std::string_view prefix) {
    // With prefix "a.db.corrupt-", the name "a.db.corrupt-500.2" gives {500, 2} and
    // "a.db.corrupt-500" gives {500, 0}. "a.db.corrupt-500-wal" is rejected, since '-' follows the
    // time, so only database names count as sets. Comparing numbers places counter 10 after 9,
    // which comparing text would not.
    if (!name.starts_with(prefix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    std::pair<long long, long long> order{0, 0};
    const char* end = name.data() + name.size();
    const std::from_chars_result time = std::from_chars(name.data(), end, order.first);
    if (time.ec != std::errc() || time.ptr == name.data()) return std::nullopt;
    if (time.ptr == end) return order;
    if (*time.ptr != '.') return std::nullopt;
    const std::from_chars_result counter = std::from_chars(time.ptr + 1, end, order.second);
    if (counter.ec != std::errc() || counter.ptr != end || counter.ptr == time.ptr + 1) return std::nullopt;
    return order;
}

// The newest set moved aside that has its database and can take every orphan (it lacks it, or holds
// the same file under that name).
std::optional<std::string> setForOrphans(const std::string& path, const std::vector<const char*>& orphans) {
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".corrupt-";
    std::error_code ec;
    fs::directory_iterator it(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec);
    std::optional<std::pair<long long, long long>> best;
    std::string bestName;
    // The error_code overloads keep a folder that cannot be listed from throwing; a failure ends
    // the loop with the best set found so far.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto order = asideOrder(name, prefix);
        // Older sets are dropped before the file checks below, which cost a system call or more
        // per orphan.
        if (!order || (best && *order < *best)) continue;
        const std::string set = (file.parent_path() / name).string();
        bool takes = true;
        for (const char* suffix : orphans)
            takes = takes && (!lexists(set + suffix) || sameFile(set + suffix, path + suffix));
        if (!takes) continue;
        best = order;
        bestName = set;
    }
    if (!best) return std::nullopt;
    return bestName;
}

}  // namespace

// Only the reason is wanted: the returned descriptor is a temporary and closes at the end of the
// statement.
std::string notAFile(const std::string& path) {
    std::string why;
    openRegular(path, why);
    return why;
}

// Uses stat rather than open, so a file without read permission still has a size, and a symbolic
// link reports its target's.
std::optional<std::uintmax_t> sizeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uintmax_t>(st.st_size);
}

std::optional<std::string> readHead(const std::string& path, std::size_t maxBytes) {
    std::string why;
    const Descriptor file = openRegular(path, why);
    if (file.fd < 0) return std::nullopt;
    std::string bytes;
    char chunk[65536];
    while (bytes.size() < maxBytes) {
        // Asking for no more than the remainder keeps the result within maxBytes; a shorter file
        // ends the loop at n == 0 and is returned as it is.
        const ssize_t n = ::read(file.fd, chunk, std::min(sizeof chunk, maxBytes - bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return bytes;
}

bool walIsDamaged(const std::string& path) {
    // The log header, the first frame's header and the largest page a database can have.
    constexpr std::size_t kFrameHeader = 24, kLargestPage = 65536;
    // 32 + 24 + 65536 = 65592 bytes, enough for the first frame whatever the page size, so a long
    // log is never read whole.
    const std::optional<std::string> read = readHead(path, kWalHeaderBytes + kFrameHeader + kLargestPage);
    if (!read || read->size() <= kWalHeaderBytes) return false;  // no page was ever logged
    const std::string& bytes = *read;
    const auto word = [&](std::size_t at, bool bigEndian) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            // Bytes 01 02 03 04 give 0x01020304 in big-endian order and 0x04030201 otherwise.
            const auto byte = static_cast<std::uint8_t>(bytes[at + (bigEndian ? i : 3 - i)]);
            value = value << 8 | byte;
        }
        return value;
    };
    const std::uint32_t magic = word(0, true);
    if (magic != 0x377f0682 && magic != 0x377f0683) return true;
    // The magic's lowest bit tells the byte order of the words being summed. The header fields and
    // the stored sums are big-endian either way, hence the literal true in their reads.
    const bool bigEndian = magic & 1;
    std::uint32_t sum[2] = {0, 0};
    // Each step takes two words, so the range must be a multiple of 8 bytes. The sums wrap at 32
    // bits as the format expects, and they carry on from the header into the frame, so the calls
    // must keep file order.
    const auto add = [&](std::size_t from, std::size_t to) {
        for (std::size_t at = from; at < to; at += 8) {
            sum[0] += word(at, bigEndian) + sum[1];
            sum[1] += word(at + 4, bigEndian) + sum[0];
        }
    };
    add(0, 24);
    if (sum[0] != word(24, true) || sum[1] != word(28, true)) return true;
    std::uint32_t pageSize = word(8, true);
    if (pageSize == 1) pageSize = kLargestPage;  // the one size that does not fit 16 bits
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 5000 & 4999
    // is not. The bounds also keep the page reads below inside the bytes that were requested.
    if (pageSize < 512 || pageSize > kLargestPage || (pageSize & (pageSize - 1)) != 0) return true;
    if (bytes.size() < kWalHeaderBytes + kFrameHeader + pageSize) return false;  // a torn first write
    const std::size_t frame = kWalHeaderBytes;
    // The first frame must repeat the header's two salt words, which tie it to this log.
    if (word(frame + 8, true) != word(16, true) || word(frame + 12, true) != word(20, true)) return true;
    // The frame's sum covers its first 8 header bytes and then the page; the salts and the stored
    // sum between them are left out.
    add(frame, frame + 8);
    add(frame + kFrameHeader, frame + kFrameHeader + pageSize);
    return sum[0] != word(frame + 16, true) || sum[1] != word(frame + 20, true);
}

// SQLite creates its companions in the folder, so write access to the file alone is not enough. A
// bare file name has no parent path and is checked against the current directory.
bool writableBeside(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return ::access(path.c_str(), W_OK) == 0 && ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

std::optional<std::string> moveAside(const std::string& path) {
    const std::string stamp = path + ".corrupt-" + std::to_string(std::time(nullptr));
    std::string aside = stamp;
    // If "x.corrupt-500" is taken, "x.corrupt-500.1" is tried next, then ".2", until the whole set
    // of names is free.
    for (int n = 1; setTaken(aside); ++n) aside = stamp + "." + std::to_string(n);
    std::vector<const char*> present;
    for (const char* suffix : kSuffixes)
        if (lexists(path + suffix)) present.push_back(suffix);

    const auto failed = [&](const char* suffix, int error) {
        warn("store: cannot move damaged %s%s aside: %s", path.c_str(), suffix, std::strerror(error));
        return std::nullopt;
    };
    std::size_t linked = 0;
    for (; linked < present.size(); ++linked) {
        const char* suffix = present[linked];
        if (::link((path + suffix).c_str(), (aside + suffix).c_str()) == 0) continue;
        // Saved at once, because the unlink calls that undo the earlier links may overwrite errno.
        const int error = errno;
        for (std::size_t i = 0; i < linked; ++i) ::unlink((aside + present[i]).c_str());
        // Only a refusal on the very first file leads to renaming. Once one link has worked the
        // file system supports them, so a later failure is a real error, and the links made so far
        // are already undone.
        if (linked > 0 || !noHardLinks(error)) return failed(suffix, error);
        // Without hard links each file is renamed, the database first: what a kill leaves at the old
        // name are companions without their database, which the next start sends after it.
        for (const char* each : present)
            if (const int renameError = renameNoReplace(path + each, aside + each))
                return failed(each, renameError);
        return aside;
    }
    // The database loses its old name first, for the same reason.
    for (const char* suffix : present)
        if (::unlink((path + suffix).c_str()) != 0) return failed(suffix, errno);
    return aside;
}

std::optional<std::string> finishMoveAside(const std::string& path) {
    // While the database still has its name, the companions belong to it and must stay.
    if (lexists(path)) return std::nullopt;
    std::vector<const char*> orphans;
    for (const char* suffix : kCompanions)
        if (lexists(path + suffix)) orphans.push_back(suffix);
    if (orphans.empty()) return std::nullopt;
    const std::optional<std::string> set = setForOrphans(path, orphans);
    // With no set able to take them, the orphans get a new name of their own, so a fresh database
    // at this path does not pick them up.
    if (!set) return moveAside(path);
    for (const char* suffix : orphans) {
        const std::string from = path + suffix, to = *set + suffix;
        // An orphan already linked into the set only loses its old name; link() would fail there
        // with EEXIST.
        const int error =
            sameFile(from, to) ? (::unlink(from.c_str()) == 0 ? 0 : errno) : moveNoReplace(from, to);
        if (error) {
            warn("store: cannot move %s after its damaged database: %s", from.c_str(), std::strerror(error));
            return std::nullopt;
        }
    }
    return set;
}

}  // namespace kite::store_files
