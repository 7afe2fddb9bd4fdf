#pragma once
// What the store's tests share: a folder of their own, every log line, a second connection.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace kite::store_test {
namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// A second connection, for what the game never does to its own file.
class RawDb {
  public:
    explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Returns the error message, empty on success.
    std::string exec(const std::string& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        std::string message = rc == SQLITE_OK ? "" : error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        return message;
    }

    int count(const std::string& sql) {
        int result = -1;
        const auto first = [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = values[0] ? std::atoi(values[0]) : -1;
            return 0;
        };
        if (sqlite3_exec(db_, sql.c_str(), first, &result, nullptr) != SQLITE_OK || result < 0)
            ADD_FAILURE() << "cannot run " << sql << ": " << sqlite3_errmsg(db_);
        return result;
    }

  private:
    sqlite3* db_ = nullptr;
};

// Each test works in its own folder and captures every log line.
template <class Base>
class StoreEnv : public Base {
  protected:
    void SetUp() override {
        previousSink_ = setLogSink([this](std::string_view line) { logs_.emplace_back(line); });
        char pattern[] = "/tmp/kite-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        setLogSink(std::move(previousSink_));
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    std::string path() const { return (dir_ / "store.db").string(); }

    // Names of the moved-aside databases (not their companions), sorted.
    std::vector<std::string> asideFiles() const {
        static const std::regex name(R"(store\.db\.corrupt-[0-9]+(\.[0-9]+)?)");
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string file = entry.path().filename().string();
            if (std::regex_match(file, name)) names.push_back(file);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Whether a log line so far holds the text.
    bool logged(const std::string& text) const {
        return std::any_of(logs_.begin(), logs_.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    fs::path dir_;
    std::vector<std::string> logs_;

  private:
    LogSink previousSink_;
};

}  // namespace kite::store_test
