// Reads what `wyrmwing --headless --autoplay N --frame-stats` printed and checks the soak's rules:
//   soak_check FILE --battles N [--resident FROM TO [--resident-tolerance PCT]] [--longest-frame MS]
// Prints the figures, then one line for each broken rule; exit status 1 when any is broken, 2 for
// a bad command line or an unreadable file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/soak/SoakLog.h"

namespace {

// Returns the exit status for a bad command line, so main can print the message and leave in one
// statement. The text goes to stderr, which keeps stdout for the report.
int usage() {
    std::fprintf(stderr, "usage: soak_check FILE --battles N [--resident FROM TO [--resident-tolerance PCT]] [--longest-frame MS]\n");
    return 2;
}

// Accepts the text when strtod consumes it whole and the result is not negative: "12" passes,
// while "12x" stops at the x, "" consumes nothing and "-1" is below 0. NaN fails too, since its
// comparison with 0 is false.
bool number(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    soak::Limits limits;
    // The log's path is argv[1], so flags start at 2. Each branch checks that its values exist
    // before reading them and then steps over them; a flag with a missing or malformed value falls
    // through to usage().
    for (int i = 2; i < argc; ++i) {
        const std::string flag = argv[i];
        double a = 0, b = 0;
        if (flag == "--battles" && i + 1 < argc && number(argv[i + 1], a)) {
            limits.battles = static_cast<int>(a);
            i += 1;
        } else if (flag == "--resident" && i + 2 < argc && number(argv[i + 1], a) && number(argv[i + 2], b)) {
            limits.residentFrom = static_cast<int>(a);
            limits.residentTo = static_cast<int>(b);
            i += 2;
        } else if (flag == "--resident-tolerance" && i + 1 < argc && number(argv[i + 1], a)) {
            // The command line takes a percentage and Limits holds a fraction: 5 becomes 0.05.
            limits.residentTolerance = a / 100;
            i += 1;
        } else if (flag == "--longest-frame" && i + 1 < argc && number(argv[i + 1], a)) {
            limits.longestFrameMs = a;
            i += 1;
        } else {
            return usage();
        }
    }
    // The default is 0, so this also catches a command line without --battles.
    if (limits.battles < 1) return usage();
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "soak_check: cannot read %s\n", argv[1]);
        return 2;
    }
    const soak::SoakLog log = soak::readSoakLog(in);

    double longest = 0, between = 0;
    for (const soak::Battle& b : log.battles)
        if (b.figures) {
            longest = std::max(longest, b.figures->longestMs);
            between = std::max(between, b.figures->betweenMs);
        }
    std::printf("soak: %zu battles, %zu screen visits", log.battles.size(), log.visits.size());
    if (!log.battles.empty() && log.battles.back().figures)
        std::printf("; longest frame in a battle %.2f ms, between battles %.2f ms", longest, between);
    std::printf("\n");
    // Keeps a long run's report short: the first battle, each tenth and the last. A run of 25
    // battles numbered from 1 prints 1, 10, 20 and 25.
    for (const soak::Battle& b : log.battles)
        if (b.figures &&
            (b.number == 1 || b.number % 10 == 0 || b.number == static_cast<int>(log.battles.size())))
            std::printf("soak: after battle %d: resident %llu kB, textures %zu (%llu bytes)\n", b.number,
                        static_cast<unsigned long long>(b.figures->residentKb), b.figures->textures,
                        static_cast<unsigned long long>(b.figures->textureBytes));

    const std::vector<std::string> broken = soak::checkSoak(log, limits);
    for (const std::string& line : broken) std::printf("soak: FAILED: %s\n", line.c_str());
    if (broken.empty()) std::printf("soak: every rule kept\n");
    return broken.empty() ? 0 : 1;
}
