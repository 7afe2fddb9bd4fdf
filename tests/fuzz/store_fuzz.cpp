// A save on a phone can be left damaged by a full disk, a dying card or a hand that edited it: the
// store must open on any bytes in its files, either loading them or moving them aside whole with a
// log line and starting afresh, and a write after that must be kept.
//
// The input is the store's files: its first byte chooses which ones (the database alone, or with
// a write-ahead log, or with a rollback journal), the next two give the database's length (little
// endian), then come the database and the companion file (unused by the database alone).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"

namespace {
namespace fs = std::filesystem;

constexpr const char* kCompanions[] = {"", "-wal", "-journal"};

// One folder for the whole run, on a memory file system when there is one: every commit syncs.
const fs::path& folder() {
    static const fs::path path = [] {
        fs::path base = "/dev/shm";
        if (::access(base.c_str(), W_OK) != 0) base = fs::temp_directory_path();
        std::string pattern = (base / "store-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) __builtin_trap();
        return fs::path(pattern);
    }();
    return path;
}

void removeFolder() {
    std::error_code ignored;
    fs::remove_all(folder(), ignored);
}

void write(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) __builtin_trap();
}

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The store's log lines of the current input, shown with the broken rule.
std::vector<std::string> logLines;

[[noreturn]] void fail(const char* rule) {
    std::fprintf(stderr, "store_fuzz: %s\n", rule);
    for (const std::string& line : logLines) std::fprintf(stderr, "  log: %s\n", line.c_str());
    __builtin_trap();
}

bool logged(std::string_view text) {
    for (const std::string& line : logLines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// The file the damaged database went to, or empty.
fs::path asideFile() {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("save.db.corrupt-", 0) == 0 && name.find('-', 16) == std::string::npos)
            return entry.path();
    }
    return {};
}

// What the fuzz run writes into whatever store it got, and must read back.
constexpr const char* kIntKey = "gold";
constexpr int kIntValue = -123456789;
constexpr const char* kBoolKey = "teach0Complete";
constexpr const char* kTextKey = "dragonName";
const std::string kTextValue("wyrm\0wing \xe2\x9c\x93", 14);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const int files = input.empty() ? 0 : static_cast<unsigned char>(input[0]) % 3;
    if (!input.empty()) input.remove_prefix(1);
    std::string_view database = input, companion;
    if (input.size() >= 2) {
        const size_t length = static_cast<unsigned char>(input[0]) |
                              static_cast<size_t>(static_cast<unsigned char>(input[1])) << 8;
        input.remove_prefix(2);
        database = input.substr(0, length);
        companion = input.substr(database.size());
    }

    const fs::path path = folder() / "save.db";
    write(path, database);
    if (files != 0) write(path.string() + kCompanions[files], companion);

    logLines.clear();
    const kite::LogSink previous =
        kite::setLogSink([](std::string_view line) { logLines.emplace_back(line); });
    {
        // In a folder it may write in, the store always opens, and opens for writing.
        std::unique_ptr<kite::KeyValueStore> store = kite::KeyValueStore::open(path.string());
        if (!store) fail("the store did not open");
        if (store->readOnly()) fail("the store opened read-only");
        if (logged("moved aside to")) {
            // Set aside whole: the damaged file keeps every byte it had, for whoever wants to rescue it.
            const fs::path aside = asideFile();
            if (aside.empty() || !logged(aside.string())) fail("the log names no file set aside");
            if (files == 0 && read(aside) != database) fail("the file set aside lost bytes");
        }
        // What the file held reads without harm, whatever type it was stored as.
        for (const char* key : {kIntKey, kBoolKey, kTextKey, ""}) {
            (void)store->getInt(key);
            (void)store->getInt64(key);
            (void)store->getBool(key);
            (void)store->getString(key);
            if (store->has(key) != store->typeOf(key).has_value()) fail("has and typeOf disagree");
        }
        store->setInt(kIntKey, kIntValue);
        store->setBool(kBoolKey, true);
        store->setString(kTextKey, kTextValue);
        if (!store->flush()) fail("the first flush failed");
    }
    {
        // The store it left behind is healthy and holds what was flushed.
        logLines.clear();
        std::unique_ptr<kite::KeyValueStore> store = kite::KeyValueStore::open(path.string());
        if (!store || store->readOnly() || logged("damaged") || logged("cannot"))
            fail("the store written afresh did not open cleanly");
        if (store->getInt(kIntKey) != kIntValue || !store->getBool(kBoolKey) ||
            store->getString(kTextKey) != kTextValue ||
            store->typeOf(kIntKey) != kite::KeyValueStore::Type::kInt)
            fail("the flushed values did not come back");
    }
    kite::setLogSink(previous);

    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder())) fs::remove(entry.path(), ec);
    return 0;
}
