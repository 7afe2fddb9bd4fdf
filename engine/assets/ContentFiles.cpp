/*
 * Turns content names into paths on disk and reads whole files. Each name is screened first, then
 * tried under the search paths; readFile uses the same lookup, so a refused name is not opened.
 */
#include "engine/assets/ContentFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/base/Log.h"

namespace kite {

// A name must stay inside the content root: no absolute paths and no ".." step anywhere, even one
// that would come back down again.
bool ContentFiles::staysInside(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        // Only a whole step counts: "a/../b" is refused at its second step, while "a..b" passes.
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

void ContentFiles::setRoot(std::string root) {
    root_ = std::move(root);
}

void ContentFiles::setSearchPaths(std::vector<std::string> paths) {
    paths_ = std::move(paths);
}

std::string ContentFiles::fullPath(const std::string& name) const {
    if (!staysInside(name)) {
        warn("content name refused (outside the content root): %s", name.c_str());
        return {};
    }
    namespace fs = std::filesystem;
    // The first match wins, so a file in an earlier path hides its namesake in a later one.
    for (const std::string& dir : paths_) {
        fs::path candidate = fs::path(root_) / dir / name;
        std::error_code ec;
        // With the error code, a candidate that can't be examined counts as no match instead of
        // throwing.
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return {};
}

std::optional<std::string> ContentFiles::readFile(const std::string& name) const {
    std::string path = fullPath(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // An empty file gives an empty string, not nullopt.
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace kite
