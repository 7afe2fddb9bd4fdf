/*
 * Turns a font name into font files on disk. The content pack is asked by exact name, while the
 * system's files come from fixed tables, where the name only decides whether a monospaced face is
 * tried. The order of the result matters, since a text takes each character from the first font
 * that has it.
 */
#include "engine/render/FontFinder.h"

#include <sys/stat.h>

#include <array>
#include <cstdlib>

#include "engine/assets/ContentFiles.h"

namespace kite {
namespace {

// stat follows symbolic links, so a link to a font file counts; a directory or a dangling link
// does not.
bool isFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

constexpr std::array kMonoBold = {
    "truetype/dejavu/DejaVuSansMono-Bold.ttf",
    "truetype/liberation/LiberationMono-Bold.ttf",
    "truetype/freefont/FreeMonoBold.ttf",
};
constexpr std::array kSans = {
    "truetype/dejavu/DejaVuSans-Bold.ttf",
    "truetype/dejavu/DejaVuSans.ttf",
};
constexpr std::array kCjk = {
    "truetype/wqy/wqy-microhei.ttc",
    "truetype/wqy/wqy-zenhei.ttc",
    "opentype/noto/NotoSansCJK-Bold.ttc",
    "opentype/noto/NotoSansCJK-Regular.ttc",
};

}  // namespace

std::string packFontFile(const ContentFiles& files, const std::string& fontName) {
    for (const char* type : {".otf", ".ttf"})
        if (std::string path = files.fullPath("fonts/" + fontName + type); !path.empty()) return path;
    return {};
}

std::vector<std::string> findFontFiles(const std::string& fontName, const std::string& packFile) {
    std::vector<std::string> roots;
    if (const char* dir = std::getenv("WYRMWING_FONT_DIR")) roots.emplace_back(dir);
    roots.emplace_back("/usr/share/fonts");
    roots.emplace_back("/usr/local/share/fonts");

    std::vector<std::string> found;
    if (!packFile.empty() && isFile(packFile)) found.push_back(packFile);
    // Adds at most one file per table. Roots are the outer loop, so any name found in an earlier
    // root beats a preferred name in a later one.
    auto pickFirst = [&](const auto& names) {
        for (const auto& root : roots)
            for (const char* name : names)
                if (std::string path = root + "/" + name; isFile(path)) {
                    found.push_back(path);
                    return;
                }
    };
    bool mono = fontName.find("Courier") != std::string::npos || fontName.find("Mono") != std::string::npos;
    if (mono) pickFirst(kMonoBold);
    pickFirst(kSans);
    pickFirst(kCjk);
    return found;
}

}  // namespace kite
