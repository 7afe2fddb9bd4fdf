#pragma once
#include <string>

namespace kite {

// Makes one program at a time the owner of a save: an advisory lock (flock) on a file beside it.
// The system drops the lock when the process ends however it ends, so a kill never leaves a stale
// one; it is kept apart from SQLite's own locks on the database, and it stays put when a damaged
// database is moved aside.
class FolderLock {
  public:
    enum class State {
        kOwned,          // this program owns the save
        kHeldElsewhere,  // another program does
        kUnavailable,    // no lock file can be made (a read-only folder where none was ever made)
    };

    explicit FolderLock(std::string path) : path_(std::move(path)) {}
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock unless it is owned already; never waits.
    State take();
    State state() const { return state_; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    int fd_ = -1;
    State state_ = State::kUnavailable;
};

}  // namespace kite
