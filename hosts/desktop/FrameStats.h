#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/desktop/drive/BattleWatch.h"

namespace kite {
class Director;
class TextureStore;
}  // namespace kite

namespace host {

// What the texture cache holds: how many pictures and their pixels' bytes (four a pixel).
struct TextureFigures {
    size_t count = 0;
    uint64_t bytes = 0;
    bool operator==(const TextureFigures&) const = default;
};
TextureFigures textureFigures(const kite::TextureStore& store);

// The resident set of this process in bytes, from /proc/self/statm; nullopt where it cannot be read.
std::optional<uint64_t> residentBytes();
// The resident set from the text of a statm file, whose second field counts pages.
std::optional<uint64_t> residentFromStatm(std::string_view statm, uint64_t pageBytes);

// The figures of a long run, for finding what grows or stutters: the longest frame in the battle
// and the longest between battles (where screens load their pictures), and one line each time a
// screen has come in, with the texture cache as it then stands.
class FrameStats : public BattleWatch {
  public:
    using Print = std::function<void(const std::string&)>;
    FrameStats(kite::Director& director, Print print) : director_(director), print_(std::move(print)) {}

    // One frame's update and drawing took this many seconds of real time.
    void frameTook(double seconds);
    // The frames from here to battleEnds() are the battle's.
    void battleBegins() override { inBattle_ = true; }
    void battleEnds() override { inBattle_ = false; }

    // After each frame. Once a new scene runs and its cross-fade is over, prints
    // "stats: screen NAME: textures N, B bytes", NAME being the class of the scene's first layer.
    void watchScreen();

    // "longest frame X ms, between Y ms, resident R kB, textures N, B bytes"; both longest frames
    // then start over.
    std::string takeFigures() override;

  private:
    kite::Director& director_;
    Print print_;
    bool inBattle_ = false;
    double longestInBattle_ = 0, longestBetween_ = 0;
    const void* lastScene_ = nullptr;
};

}  // namespace host
