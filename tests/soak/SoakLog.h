#pragma once
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

// What a soak run of the campaign bot printed with --frame-stats, and the rules it must keep.
namespace soak {

// What --frame-stats adds to a battle line.
struct Figures {
    double longestMs = 0, betweenMs = 0;
    uint64_t residentKb = 0;
    size_t textures = 0;
    uint64_t textureBytes = 0;
};

struct Battle {
    int number = 0, level = 0;
    std::optional<Figures> figures;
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
    // Lines that say the run went wrong: the bot lost between screens, a run that ended early, a
    // battle line that cannot be read.
    std::vector<std::string> troubles;
    bool summarised = false;  // the bot's closing line came
};

SoakLog readSoakLog(std::istream& in);

struct Limits {
    int battles = 0;
    // The resident memory after battle `to` must be within `tolerance` of that after `from`. This
    // and the longest frame need the figures; a run with them has them on every battle line.
    std::optional<int> residentFrom, residentTo;
    double residentTolerance = 0.05;
    // The longest frame of each battle; none when frame times mean nothing (under a sanitizer).
    std::optional<double> longestFrameMs;
};

// One line for each broken rule; empty when the run kept them all.
std::vector<std::string> checkSoak(const SoakLog& log, const Limits& limits);

}  // namespace soak
