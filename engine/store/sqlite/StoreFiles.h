#pragma once
// The files of a store on disk: the database and the companions SQLite keeps beside it. Nothing here
// throws or waits: a directory, a FIFO or an unreadable file where a store file should be is
// reported, never read through.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kite::store_files {

// SQLite keeps a database's unfinished write, its recent commits and its shared index next to it
// under these suffixes; a journal left behind would be played into a fresh store of the same name.
inline constexpr const char* kSuffixes[] = {"", "-journal", "-wal", "-shm"};
inline constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

// A write-ahead log holds a 32-byte header before its first page.
inline constexpr std::size_t kWalHeaderBytes = 32;

// Why the file at path is nothing SQLite could have written ("is a directory", "is a FIFO",
// "cannot be read: …"); empty when it is a readable regular file or missing.
std::string notAFile(const std::string& path);

// The size of a regular file, or nothing when there is none.
std::optional<std::uintmax_t> sizeOf(const std::string& path);

// At most maxBytes from the start of a readable regular file; nothing otherwise.
std::optional<std::string> readHead(const std::string& path, std::size_t maxBytes);

// Whether the write-ahead log at path has a header or first page that fails its checksum, which
// SQLite ignores without a word. Commits that a kill left unfinished at its end are not damage.
bool walIsDamaged(const std::string& path);

// Whether this process may write the file and make files next to it.
bool writableBeside(const std::string& path);

// Moves the database and its companions to "<path>.corrupt-<unix time>[.<n>]", the first name of
// which no file exists yet, never replacing a file. Every file gets its new name before any loses its
// old one, so a kill part way leaves the whole set under one name or the other; a restart finishes
// the move (finishMoveAside). Returns the new name, or nothing (logged) if the files cannot be moved.
std::optional<std::string> moveAside(const std::string& path);

// Companions found without their database are what a move aside cut short left behind: they join the
// newest set moved aside that lacks them (one already there under both names keeps the aside one).
// Returns the set they joined, or nothing when there were none (or they cannot be moved, logged).
std::optional<std::string> finishMoveAside(const std::string& path);

}  // namespace kite::store_files
