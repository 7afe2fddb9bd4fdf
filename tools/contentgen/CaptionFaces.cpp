/*
 * Locates the caption fonts by testing fixed relative paths under each font root. The display face
 * goes in first and the CJK faces follow, so a face's place in the result is its fallback
 * priority.
 */
#include "tools/contentgen/CaptionFaces.h"

#include <sys/stat.h>

#include <array>
#include <cstdlib>

namespace contentgen {
namespace {

struct Candidate {
    const char* path;  // under a font root
    long index;
};

constexpr Candidate kDisplay = {"opentype/league-spartan/LeagueSpartan-Bold.otf", 0};
// Simplified Chinese is face 2 of the Noto collection; WenQuanYi covers the same characters.
constexpr std::array kCjk = {
    Candidate{"opentype/noto/NotoSansCJK-Bold.ttc", 2},
    Candidate{"truetype/wqy/wqy-microhei.ttc", 0},
};

bool isFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> roots() {
    std::vector<std::string> out;
    // The directory from the environment is searched first, so its copy of a face wins over the
    // system ones.
    if (const char* dir = std::getenv("WYRMWING_FONT_DIR")) out.emplace_back(dir);
    out.emplace_back("/usr/share/fonts");
    out.emplace_back("/usr/local/share/fonts");
    return out;
}

// Appends at most one entry, from the first root that has the file, and leaves out untouched on
// failure.
bool find(const Candidate& c, std::vector<FaceFile>& out) {
    for (const std::string& root : roots())
        if (std::string path = root + "/" + c.path; isFile(path)) {
            out.push_back({path, c.index});
            return true;
        }
    return false;
}

}  // namespace

std::vector<FaceFile> findCaptionFaces(std::string& error) {
    std::vector<FaceFile> faces;
    if (!find(kDisplay, faces)) {
        error = std::string("the display face ") + kDisplay.path +
                " is missing (package fonts-league-spartan; scripts/setup installs it)";
        return {};
    }
    bool cjk = false;
    // find() stands left of || so that it runs for both candidates; with the operands swapped, the
    // search would stop at the first CJK face found.
    for (const Candidate& c : kCjk) cjk = find(c, faces) || cjk;
    if (!cjk) {
        error =
            "no CJK face is installed (package fonts-noto-cjk or fonts-wqy-microhei; scripts/setup installs "
            "them)";
        return {};
    }
    return faces;
}

}  // namespace contentgen
