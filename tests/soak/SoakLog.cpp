/*
 * Turns the text a soak run printed into a SoakLog and measures that log against Limits.
 * readSoakLog goes through the stream once, holding screen visits back until the next readable
 * battle line gives them a battle number; battle lines it can't read and unexpected bot messages
 * become troubles. checkSoak then passes the finished log to four checks that append to one shared
 * list, so a run that breaks several rules gets several messages, in a fixed order. The memory and
 * frame checks do nothing unless their limits are set.
 */
#include "tests/soak/SoakLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

namespace soak {
namespace {

constexpr const char* kBattleScreen = "QM_Game";

// Searching backwards from position 0 can match at the start alone, so the rest of a long line is
// not scanned.
bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

std::string fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// "textures N, B bytes" somewhere in the line.
bool readTextures(const std::string& line, size_t& count, uint64_t& bytes) {
    // Takes the last "textures " in the line, and leaves count and bytes untouched on failure.
    const size_t at = line.rfind("textures ");
    unsigned long long n = 0, b = 0;
    // %n is not counted in sscanf's result, so end is what shows that " bytes" was reached. A line
    // cut to "textures 13, 50" still yields two numbers but leaves end at 0 and is refused.
    int end = 0;
    if (at == std::string::npos ||
        std::sscanf(line.c_str() + at, "textures %llu, %llu bytes%n", &n, &b, &end) != 2 || end == 0)
        return false;
    count = n;
    bytes = b;
    return true;
}

// Has three outcomes: a battle with figures, a battle without them when the line has no "; longest
// frame ", and nullopt when either part is malformed. Half-read figures therefore never pass as a
// plain battle line.
std::optional<Battle> readBattle(const std::string& line) {
    Battle b;
    int total = 0;
    if (std::sscanf(line.c_str(), "autoplay: battle %d of %d: level %d", &b.number, &total, &b.level) != 3)
        return std::nullopt;
    const size_t at = line.find("; longest frame ");
    if (at == std::string::npos) return b;
    Figures f;
    unsigned long long resident = 0;
    if (std::sscanf(line.c_str() + at, "; longest frame %lf ms, between %lf ms, resident %llu kB",
                    &f.longestMs, &f.betweenMs, &resident) != 3 ||
        !readTextures(line, f.textures, f.textureBytes))
        return std::nullopt;
    f.residentKb = resident;
    b.figures = f;
    return b;
}

// The pointer goes into log.battles and holds while that vector is unchanged. With a repeated
// number the first battle wins.
const Battle* battleNumbered(const SoakLog& log, int number) {
    for (const Battle& b : log.battles)
        if (b.number == number) return &b;
    return nullptr;
}

void checkBattles(const SoakLog& log, const Limits& limits, std::vector<std::string>& broken) {
    if (static_cast<int>(log.battles.size()) != limits.battles)
        broken.push_back("played " + std::to_string(log.battles.size()) + " battles of " +
                         std::to_string(limits.battles));
    if (!log.summarised) broken.push_back("the bot's closing line never came");
    // Numbers must run 1, 2, 3 in line order, which catches a lost, repeated or swapped battle
    // even when the count is right.
    for (size_t i = 0; i < log.battles.size(); ++i)
        if (log.battles[i].number != static_cast<int>(i) + 1)
            broken.push_back("battle line " + std::to_string(i + 1) + " is numbered " +
                             std::to_string(log.battles[i].number));
    for (const std::string& line : log.troubles) broken.push_back("the run said: " + line);
    // One battle with figures makes them compulsory for the rest; a run with none at all passes
    // here.
    const bool figures = std::any_of(log.battles.begin(), log.battles.end(),
                                     [](const Battle& b) { return b.figures.has_value(); });
    for (const Battle& b : log.battles)
        if (figures && !b.figures) broken.push_back("battle " + std::to_string(b.number) + " has no figures");
}

void checkResident(const SoakLog& log, const Limits& limits, std::vector<std::string>& broken) {
    if (!limits.residentFrom || !limits.residentTo) return;
    const Battle* from = battleNumbered(log, *limits.residentFrom);
    const Battle* to = battleNumbered(log, *limits.residentTo);
    for (auto [battle, number] : {std::pair{from, *limits.residentFrom}, std::pair{to, *limits.residentTo}})
        if (!battle || !battle->figures) {
            // Stops at the first battle that can't be used, since the comparison below
            // dereferences both pointers and their figures.
            broken.push_back("no resident memory after battle " + std::to_string(number));
            return;
        }
    const double before = static_cast<double>(from->figures->residentKb);
    const double after = static_cast<double>(to->figures->residentKb);
    // The allowed change is a share of the earlier value, in either direction. From 100000 kB with
    // tolerance 0.05 it is 5000 kB: 105000 passes, 105001 breaks the rule. An earlier value of 0
    // breaks it too, and the message then prints 0 rather than dividing by zero.
    if (before <= 0 || std::fabs(after - before) > limits.residentTolerance * before)
        broken.push_back("resident memory " + std::to_string(from->figures->residentKb) +
                         " kB after battle " + std::to_string(from->number) + " but " +
                         std::to_string(to->figures->residentKb) + " kB after battle " +
                         std::to_string(to->number) + " (" +
                         fixed(before > 0 ? (after - before) / before * 100 : 0) + " %)");
}

void checkFrames(const SoakLog& log, const Limits& limits, std::vector<std::string>& broken) {
    if (!limits.longestFrameMs) return;
    for (const Battle& b : log.battles) {
        if (!b.figures)
            broken.push_back("battle " + std::to_string(b.number) + " has no longest frame");
        else if (b.figures->longestMs > *limits.longestFrameMs)
            broken.push_back("battle " + std::to_string(b.number) + " had a frame of " +
                             fixed(b.figures->longestMs) + " ms");
    }
}

// Pictures a screen loads stay cached for as long as their sheet's frames do, so a screen may
// find more in the cache than at its last visit only when some screen not seen before came in
// between. Otherwise each visit finds the cache as the last one did.
void checkTextures(const SoakLog& log, std::vector<std::string>& broken) {
    std::map<std::string, const Visit*> last;
    std::map<std::string, size_t> seenAt;  // the index of the latest first visit before it
    // Equal seenAt and newest mean no screen has been new since this one's last visit. For Menu,
    // Game, Menu, Cj, Menu, newest runs 1, 2, 2, 4, 4: the last Menu has seenAt 2 against 4 and
    // may differ, while one more Menu straight after must match exactly. Fewer textures count as a
    // difference as well.
    size_t newest = 0;                     // index (plus one) of the latest first visit of any screen
    for (size_t i = 0; i < log.visits.size(); ++i) {
        const Visit& v = log.visits[i];
        const auto before = last.find(v.screen);
        if (before == last.end()) {
            newest = i + 1;
        } else if (seenAt[v.screen] == newest && (before->second->textures != v.textures ||
                                                  before->second->textureBytes != v.textureBytes)) {
            broken.push_back(v.screen + " found " + std::to_string(v.textures) + " textures (" +
                             std::to_string(v.textureBytes) + " bytes) before battle " +
                             std::to_string(v.battle) + ", " + std::to_string(before->second->textures) +
                             " (" + std::to_string(before->second->textureBytes) +
                             " bytes) at its visit before");
        }
        // The latest visit becomes the baseline even after a mismatch, so a single jump is
        // reported once for that screen.
        last[v.screen] = &v;
        seenAt[v.screen] = newest;
    }
}

}  // namespace

SoakLog readSoakLog(std::istream& in) {
    SoakLog log;
    // A screen's stats line comes before the line of the battle it belongs to, so visits wait here
    // for their number and level.
    std::vector<Visit> pending;
    std::string line;
    while (std::getline(in, line)) {
        Visit visit;
        char screen[128];
        // The width 127 leaves room for the terminator in screen[128].
        if (std::sscanf(line.c_str(), "stats: screen %127[^:]:", screen) == 1 &&
            readTextures(line, visit.textures, visit.textureBytes)) {
            visit.screen = screen;
            pending.push_back(std::move(visit));
        } else if (startsWith(line, "autoplay: battle ")) {
            const std::optional<Battle> battle = readBattle(line);
            if (!battle) {
                // The waiting visits are kept and go to the next battle line that can be read.
                log.troubles.push_back(line);
                continue;
            }
            log.battles.push_back(*battle);
            for (Visit& v : pending) {
                v.battle = battle->number;
                if (v.screen == kBattleScreen) v.screen += " level " + std::to_string(battle->level);
                log.visits.push_back(std::move(v));
            }
            pending.clear();
        } else if (startsWith(line, "autoplay: won ")) {
            // Must be tested before the general "autoplay: " branch, which would file the closing
            // line as trouble.
            log.summarised = true;
            if (line.find("the run ended before") != std::string::npos) log.troubles.push_back(line);
        } else if (startsWith(line, "autoplay: ")) {
            log.troubles.push_back(line);
        }
    }
    // Visits after the last readable battle line keep battle 0, and a battle screen among them
    // keeps its name without a level.
    for (Visit& v : pending) log.visits.push_back(std::move(v));
    return log;
}

std::vector<std::string> checkSoak(const SoakLog& log, const Limits& limits) {
    std::vector<std::string> broken;
    checkBattles(log, limits, broken);
    checkResident(log, limits, broken);
    checkFrames(log, limits, broken);
    checkTextures(log, broken);
    return broken;
}

}  // namespace soak
