/*
 * Gathers the longest frame times, the process's resident memory and the size of the texture
 * cache. frameTook() files each time under battle or between battles by the flag that
 * battleBegins() and battleEnds() set. takeFigures() reports both maxima and resets them, while
 * watchScreen() prints a line of its own for each newly settled scene.
 */
#include "hosts/desktop/FrameStats.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/assets/TextureStore.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

namespace host {
namespace {

constexpr uint64_t kBytesPerPixel = 4;

std::string screenName(const kite::Scene& scene) {
    const std::vector<kite::Node*>& children = scene.children();
    // A scene without children is named by its own type.
    return children.empty() ? std::string(scene.typeName()) : std::string(children.front()->typeName());
}

std::string textureText(const TextureFigures& t) {
    return "textures " + std::to_string(t.count) + ", " + std::to_string(t.bytes) + " bytes";
}

}  // namespace

TextureFigures textureFigures(const kite::TextureStore& store) {
    TextureFigures figures;
    store.forEach([&figures](const kite::Texture& texture) {
        const kite::Size size = texture.pixelSize();
        ++figures.count;
        // A picture of 1024 by 512 pixels adds 1024 * 512 * 4 = 2097152 bytes.
        figures.bytes +=
            static_cast<uint64_t>(size.width) * static_cast<uint64_t>(size.height) * kBytesPerPixel;
    });
    return figures;
}

std::optional<uint64_t> residentFromStatm(std::string_view statm, uint64_t pageBytes) {
    // "size resident shared text lib data dt", in pages.
    const char* p = statm.data();
    const char* end = p + statm.size();
    uint64_t size = 0, resident = 0;
    auto first = std::from_chars(p, end, size);
    // Without a space after the first number there is no second field to read. For "2500 600 40"
    // and pages of 4096 bytes the result is 600 * 4096 = 2457600.
    if (first.ec != std::errc() || first.ptr == end || *first.ptr != ' ') return std::nullopt;
    auto second = std::from_chars(first.ptr + 1, end, resident);
    // The resident part cannot exceed the whole size, so such text is rejected as malformed.
    if (second.ec != std::errc() || resident > size) return std::nullopt;
    return resident * pageBytes;
}

std::optional<uint64_t> residentBytes() {
    std::ifstream file("/proc/self/statm");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const long page = sysconf(_SC_PAGESIZE);
    // The buffer iterators leave the stream's state alone, so this catches a file that did not
    // open; an empty text fails in the parser.
    if (!file.good() && !file.eof()) return std::nullopt;
    return residentFromStatm(text, page > 0 ? static_cast<uint64_t>(page) : 4096);
}

void FrameStats::frameTook(double seconds) {
    double& longest = inBattle_ ? longestInBattle_ : longestBetween_;
    longest = std::max(longest, seconds);
}

void FrameStats::watchScreen() {
    const kite::Scene* scene = director_.runningScene();
    // A scene still fading in is not remembered, so it is reported by the first call after the
    // fade. lastScene_ is only compared, never followed, so it may outlive its scene.
    if (!scene || scene == lastScene_ || director_.isInTransition()) return;
    lastScene_ = scene;
    print_("stats: screen " + screenName(*scene) + ": " + textureText(textureFigures(director_.textures())));
}

std::string FrameStats::takeFigures() {
    char frames[64];
    std::snprintf(frames, sizeof frames, "longest frame %.2f ms, between %.2f ms", longestInBattle_ * 1000,
                  longestBetween_ * 1000);
    longestInBattle_ = longestBetween_ = 0;
    const std::optional<uint64_t> resident = residentBytes();
    const std::string residentText = resident ? std::to_string(*resident / 1024) + " kB" : "unknown";
    return std::string(frames) + ", resident " + residentText + ", " +
           textureText(textureFigures(director_.textures()));
}

}  // namespace host
