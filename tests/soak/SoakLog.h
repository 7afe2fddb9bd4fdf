#pragma once
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

// What a soak run of the campaign bot printed with --frame-stats, and the rules it must keep.
namespace soak {

struct Battle {
    int number = 0, level = 0;
    double longestMs = 0, betweenMs = 0;
    uint64_t residentKb = 0;
    size_t textures = 0;
    uint64_t textureBytes = 0;
};

// One screen come in; the battle screen is named with its level ("QM_Game level 4"), since each
// level may bring pictures of its own.
struct Visit {
    std::string screen;
    size_t textures = 0;
    uint64_t textureBytes = 0;
    int battle = 0;  // the battle whose line followed it, 0 when none did
};

struct SoakLog {
    std::vector<Battle> battles;
    std::vector<Visit> visits;
    // Lines that say the run went wrong: a battle line without figures, the bot lost between
    // screens, a run that ended early.
    std::vector<std::string> troubles;
    bool summarised = false;  // the bot's closing line came
};

SoakLog readSoakLog(std::istream& in);

struct Limits {
    int battles = 0;
    // The resident memory after battle `to` must be within `tolerance` of that after `from`.
    std::optional<int> residentFrom, residentTo;
    double residentTolerance = 0.05;
    // The longest frame of each battle; none when frame times mean nothing (under a sanitizer).
    std::optional<double> longestFrameMs;
};

// One line for each broken rule; empty when the run kept them all.
std::vector<std::string> checkSoak(const SoakLog& log, const Limits& limits);

}  // namespace soak
