#pragma once
// A disk that fails on demand: SQLite's own file layer with one kind of call answering an error, the
// way a full disk, a failing device or a folder without write access answers it.
#include <sqlite3.h>

namespace kite::testing_vfs {

enum class Call {
    kOpenForWriting,  // opening any file for reading and writing
    kWrite,           // writing or truncating a file
    kSync,            // syncing a file
    kSharedIndex,     // mapping the shared index of the write-ahead log
};

// Installs itself as SQLite's default file layer for its lifetime; fails nothing until told.
class FailingVfs {
  public:
    FailingVfs();
    ~FailingVfs();
    FailingVfs(const FailingVfs&) = delete;
    FailingVfs& operator=(const FailingVfs&) = delete;

    void fail(Call call, int code);
    void heal();
};

}  // namespace kite::testing_vfs
