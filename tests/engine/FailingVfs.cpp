/*
 * Puts a layer between SQLite and its default VFS that can make chosen kinds of call return an
 * error code. Constructing FailingVfs registers the layer as the default, and files opened through
 * it are wrapped so that calls pass on to the real file. fail() picks the kind of call and its
 * code, which the wrappers check on every such call until heal() or the destructor clears it. This
 * state is global to the file, so one instance can exist at a time.
 */
#include "tests/engine/FailingVfs.h"

#include <cassert>
#include <cstring>
#include <optional>

namespace kite::testing_vfs {
namespace {

struct Failure {
    Call call;
    int code;
};
// Holds one failure at a time: a second fail() replaces the first.
std::optional<Failure> failure;
sqlite3_vfs* real = nullptr;
sqlite3_vfs failing;
sqlite3_io_methods methods;

int failsWith(Call call) {
    return failure && failure->call == call ? failure->code : SQLITE_OK;
}

// The file SQLite sees: the real file right after it.
struct File {
    // Must stay the first member, because SQLite's sqlite3_file pointer is cast to File and back.
    sqlite3_file base;
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
sqlite3_file* inner(sqlite3_file* file) {
    return reinterpret_cast<File*>(file)->inner();
}

int fileClose(sqlite3_file* f) {
    return inner(f)->pMethods->xClose(inner(f));
}
int fileRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return inner(f)->pMethods->xRead(inner(f), buffer, amount, offset);
}
int fileWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    // Returns before the real file is touched, so a failed write changes nothing on disk.
    if (const int rc = failsWith(Call::kWrite)) return rc;
    return inner(f)->pMethods->xWrite(inner(f), buffer, amount, offset);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    // Truncation fails together with writes, under the same kWrite.
    if (const int rc = failsWith(Call::kWrite)) return rc;
    return inner(f)->pMethods->xTruncate(inner(f), size);
}
int fileSync(sqlite3_file* f, int flags) {
    if (const int rc = failsWith(Call::kSync)) return rc;
    return inner(f)->pMethods->xSync(inner(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return inner(f)->pMethods->xFileSize(inner(f), size);
}
int fileLock(sqlite3_file* f, int level) {
    return inner(f)->pMethods->xLock(inner(f), level);
}
int fileUnlock(sqlite3_file* f, int level) {
    return inner(f)->pMethods->xUnlock(inner(f), level);
}
int fileCheckReservedLock(sqlite3_file* f, int* out) {
    return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg) {
    return inner(f)->pMethods->xFileControl(inner(f), op, arg);
}
int fileSectorSize(sqlite3_file* f) {
    return inner(f)->pMethods->xSectorSize(inner(f));
}
int fileDeviceCharacteristics(sqlite3_file* f) {
    return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
}
int fileShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    if (const int rc = failsWith(Call::kSharedIndex)) return rc;
    return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, out);
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
}
void fileShmBarrier(sqlite3_file* f) {
    inner(f)->pMethods->xShmBarrier(inner(f));
}
int fileShmUnmap(sqlite3_file* f, int deleteFlag) {
    return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag);
}
// No memory-mapped reads: every read goes through xRead.
int fileFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    // Success with a null pointer tells SQLite that no mapping is available, so it falls back to
    // xRead.
    return SQLITE_OK;
}
int fileUnfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    // SQLite closes a file after a failed open if pMethods is set, so it stays null until the real
    // open succeeds.
    file->pMethods = nullptr;
    // Read-only opens still work while kOpenForWriting fails.
    if (flags & SQLITE_OPEN_READWRITE)
        if (const int rc = failsWith(Call::kOpenForWriting)) return rc;
    File* wrapper = reinterpret_cast<File*>(file);
    const int rc = real->xOpen(real, name, wrapper->inner(), flags, outFlags);
    if (rc == SQLITE_OK) file->pMethods = &methods;
    return rc;
}

}  // namespace

FailingVfs::FailingVfs() {
    assert(!real && "one failing disk at a time");
    // Looked up before registering; afterwards the default would be this layer itself.
    real = sqlite3_vfs_find(nullptr);
    // The copy keeps the real VFS's other entries, such as xDelete and xAccess.
    failing = *real;
    failing.zName = "failing";
    // SQLite allocates szOsFile bytes per file, so this must cover the wrapper plus the real file
    // placed after it.
    failing.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    failing.xOpen = vfsOpen;
    // Version 3 tells SQLite that both the shared-memory and the fetch methods are present. The
    // entries are positional and must follow the struct's field order.
    methods = {3,
               fileClose,
               fileRead,
               fileWrite,
               fileTruncate,
               fileSync,
               fileSize,
               fileLock,
               fileUnlock,
               fileCheckReservedLock,
               fileControl,
               fileSectorSize,
               fileDeviceCharacteristics,
               fileShmMap,
               fileShmLock,
               fileShmBarrier,
               fileShmUnmap,
               fileFetch,
               fileUnfetch};
    sqlite3_vfs_register(&failing, 1);
}

FailingVfs::~FailingVfs() {
    // Connections using this VFS must be closed by now, since vfsOpen goes through real, which
    // becomes null below.
    sqlite3_vfs_unregister(&failing);
    failure.reset();
    real = nullptr;
}

void FailingVfs::fail(Call call, int code) {
    failure = Failure{call, code};
}

void FailingVfs::heal() {
    failure.reset();
}

}  // namespace kite::testing_vfs
