/*
 * Feeds made-up logs to readSoakLog and checkSoak and compares the fields read or the messages
 * returned. Small builders make single lines, goodRun and plainRun join them into runs of three
 * battles, and read and check pass a list of lines through a string stream. Many cases copy
 * goodRun and change one entry by index, so they depend on its order: entries 3, 7 and 11 are the
 * battles and 12 is the closing line. Reordering goodRun means revisiting those indices.
 */
#include "tests/soak/SoakLog.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using soak::Limits;

// A battle line as the bot prints it with --frame-stats.
std::string battle(int n, int total, int level, double longestMs, unsigned residentKb, int textures = 13,
                   unsigned bytes = 5000) {
    // The wording and punctuation must match the sscanf patterns in readBattle and readTextures,
    // or the line would be read as trouble. snprintf would cut a line at 399 characters.
    char line[400];
    std::snprintf(
        line, sizeof line,
        "autoplay: battle %d of %d: level %d won, distance 406, coins 4, kills 14; gold 204, weapon "
        "level 7, bombs 0, life slots 2; longest frame %.2f ms, between 40.10 ms, resident %u kB, "
        "textures %d, %u bytes",
        n, total, level, longestMs, residentKb, textures, bytes);
    return line;
}

// The name must hold no colon, because the reader takes the screen's name up to the first one.
std::string screen(const char* name, int textures, unsigned bytes) {
    return "stats: screen " + std::string(name) + ": textures " + std::to_string(textures) + ", " +
           std::to_string(bytes) + " bytes";
}

// Starts with "autoplay: won " and lacks "the run ended before", so it sets summarised without
// adding a trouble.
const std::string kSummary = "autoplay: won 3 of 3 battles; levels completed 3 of 20; gold 966";

soak::SoakLog read(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    std::istringstream in(text);
    return soak::readSoakLog(in);
}

std::vector<std::string> check(const std::vector<std::string>& lines, const Limits& limits) {
    return soak::checkSoak(read(lines), limits);
}

// Three battles on the same screens; each case breaks one thing or none.
std::vector<std::string> goodRun() {
    // Stays within the rules, but closely. Memory goes from 100000 to 105000 kB, exactly 5 %.
    // QM_Guanka may go from 7 to 12 textures because QM_Game level 1 and QM_Result were first seen
    // in between; its third visit follows no new screen and must find 12 again.
    return {screen("QM_Menu", 6, 600),
            screen("QM_Guanka", 7, 700),
            screen("QM_Game", 13, 1300),
            battle(1, 3, 1, 9.5, 100000),
            screen("QM_Result", 11, 1100),
            screen("QM_Guanka", 12, 1200),
            screen("QM_Game", 13, 1300),
            battle(2, 3, 1, 10.0, 104000),
            screen("QM_Result", 11, 1100),
            screen("QM_Guanka", 12, 1200),
            screen("QM_Game", 13, 1300),
            battle(3, 3, 1, 11.0, 105000),
            kSummary};
}

// A run without --frame-stats: the battle lines alone, as under the sanitizers and valgrind.
std::vector<std::string> plainRun() {
    // These lines have no "; longest frame " part, so their battles carry no figures, and with no
    // stats lines there are no visits for the texture check to compare.
    std::vector<std::string> lines;
    for (int n = 1; n <= 3; ++n)
        lines.push_back("autoplay: battle " + std::to_string(n) +
                        " of 3: level 1 lost, distance 9, coins 0, kills 1");
    lines.push_back(kSummary);
    return lines;
}

TEST(SoakLog, ReadsTheBattleFiguresAndNamesEachBattleScreenByItsLevel) {
    // The first two screens belong to battle 1 and the third to battle 2. The battles have levels
    // 4 and 5, so the two QM_Game visits must end up under different names.
    const soak::SoakLog log = read({screen("QM_Menu", 6, 600), screen("QM_Game", 13, 1300),
                                    battle(1, 2, 4, 12.25, 191216, 15, 59063872), screen("QM_Game", 13, 1300),
                                    battle(2, 2, 5, 3, 1), kSummary});
    // ASSERT rather than EXPECT, since the lines below index into the vector; the same goes for
    // the figures and the visits.
    ASSERT_EQ(log.battles.size(), 2u);
    const soak::Battle& b = log.battles[0];
    EXPECT_EQ(b.number, 1);
    EXPECT_EQ(b.level, 4);
    ASSERT_TRUE(b.figures.has_value());
    EXPECT_DOUBLE_EQ(b.figures->longestMs, 12.25);
    EXPECT_DOUBLE_EQ(b.figures->betweenMs, 40.1);
    EXPECT_EQ(b.figures->residentKb, 191216u);
    EXPECT_EQ(b.figures->textures, 15u);
    EXPECT_EQ(b.figures->textureBytes, 59063872u);
    ASSERT_EQ(log.visits.size(), 3u);
    EXPECT_EQ(log.visits[0].screen, "QM_Menu");
    EXPECT_EQ(log.visits[0].battle, 1);
    EXPECT_EQ(log.visits[1].screen, "QM_Game level 4");
    EXPECT_EQ(log.visits[2].screen, "QM_Game level 5");
    EXPECT_EQ(log.visits[2].battle, 2);
    EXPECT_TRUE(log.summarised);
    EXPECT_TRUE(log.troubles.empty());
}

TEST(SoakLog, AGoodRunKeepsEveryRule) {
    // The tolerance is not given and keeps its default of 0.05.
    EXPECT_EQ(check(goodRun(), {.battles = 3, .residentFrom = 1, .residentTo = 3, .longestFrameMs = 33}),
              std::vector<std::string>{});
}

TEST(SoakLog, EachBrokenRuleIsNamed) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        Limits limits;
        const char* expected;  // a piece of the one broken rule's line
    };
    // Replaces an entry, so the other indices stay as they are; without and inserted shift the
    // entries after theirs.
    auto with = [](size_t at, std::string line) {
        std::vector<std::string> lines = goodRun();
        lines[at] = std::move(line);
        return lines;
    };
    auto without = [](size_t at) {
        std::vector<std::string> lines = goodRun();
        lines.erase(lines.begin() + static_cast<long>(at));
        return lines;
    };
    auto inserted = [](size_t at, std::string line) {
        std::vector<std::string> lines = goodRun();
        lines.insert(lines.begin() + static_cast<long>(at), std::move(line));
        return lines;
    };
    // Asks for each rule, so a case that breaks one may break another as well. Dropping battle 3,
    // for example, gives both the wrong count and no resident memory after battle 3.
    const Limits all{.battles = 3, .residentFrom = 1, .residentTo = 3, .longestFrameMs = 33};
    // Several cases sit just past a limit. 105001 kB is 5001 above 100000 where 5000 is allowed,
    // though the message rounds to 5.00 %. The line cut to 200 characters ends after "textures 13,
    // 5000 ", so both numbers are read and the missing word "bytes" alone gives the cut away.
    const std::vector<Case> cases = {
        {"fewer battles than asked", without(11), all, "played 2 battles of 3"},
        {"no closing line", without(12), all, "closing line never came"},
        {"memory grew past 5 %", with(11, battle(3, 3, 1, 11, 105001)), all, "(5.00 %)"},
        {"memory shrank past 5 %", with(11, battle(3, 3, 1, 11, 94999)), all, "(-5.00 %)"},
        {"a battle's frame over the limit", with(7, battle(2, 3, 1, 33.01, 104000)), all,
         "battle 2 had a frame of 33.01 ms"},
        {"a screen comes back to a bigger cache", with(9, screen("QM_Guanka", 13, 1200)), all,
         "QM_Guanka found 13 textures (1200 bytes) before battle 3, 12 (1200 bytes)"},
        {"the same count in more bytes", with(10, screen("QM_Game", 13, 1301)), all, "QM_Game level 1 found"},
        {"the bot lost its way", inserted(12, "autoplay: lost its way between battles on QM_Cj"), all,
         "the run said: autoplay: lost its way"},
        {"a battle line without figures among those with them",
         with(7, "autoplay: battle 2 of 3: level 1 won, distance 406, coins 4, kills 14"),
         {.battles = 3},
         "battle 2 has no figures"},
        {"figures cut short", with(7, battle(2, 3, 1, 10, 104000).substr(0, 200)), all,
         "the run said: autoplay: battle 2 of 3"},
        {"figures without the memory",
         with(7,
              [] {
                  const std::string line = battle(2, 3, 1, 10, 104000);
                  // Keeps "; longest frame " and both times but drops the memory and textures, so
                  // sscanf reads two values of three and the line becomes a trouble instead of a
                  // battle without figures.
                  return line.substr(0, line.find(", resident"));
              }()),
         all, "the run said: autoplay: battle 2 of 3"},
        {"a longest frame asked of a run without figures",
         plainRun(),
         {.battles = 3, .longestFrameMs = 33},
         "battle 1 has no longest frame"},
        {"memory asked of a run without figures",
         plainRun(),
         {.battles = 3, .residentFrom = 1, .residentTo = 3},
         "no resident memory after battle 1"},
        {"battles out of order",
         [] {
             std::vector<std::string> lines = goodRun();
             // The count stays at three, so the numbering check is what notices: the lines now run
             // 1, 3, 2.
             std::swap(lines[7], lines[11]);
             return lines;
         }(),
         {.battles = 3},
         "battle line 2 is numbered 3"},
        {"the run ended early", with(12, "autoplay: won 2 of 2 battles (the run ended before the other 1)"),
         all, "the run said: autoplay: won 2"},
        {"the memory battles missing",
         goodRun(),
         {.battles = 3, .residentFrom = 1, .residentTo = 10},
         "no resident memory after battle 10"},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure message, as the cases share the same assertions.
        SCOPED_TRACE(c.name);
        const std::vector<std::string> broken = check(c.lines, c.limits);
        // Guards broken.front() below. A failure here leaves the whole test, so later cases don't
        // run.
        ASSERT_FALSE(broken.empty());
        bool named = false;
        // It is enough that one message contains the expected piece; others may stand beside it.
        for (const std::string& line : broken) named = named || line.find(c.expected) != std::string::npos;
        EXPECT_TRUE(named) << broken.front();
    }
}

TEST(SoakLog, ARunWithoutFiguresIsCheckedForItsBattlesAlone) {
    EXPECT_EQ(check(plainRun(), {.battles = 3}), std::vector<std::string>{});
    std::vector<std::string> lines = plainRun();
    // Removes battle 2. The numbering is then wrong too, but the count message is pushed first,
    // which is why front() is compared.
    lines.erase(lines.begin() + 1);
    EXPECT_EQ(check(lines, {.battles = 3}).front(), "played 2 battles of 3");
}

TEST(SoakLog, LimitsNotAskedForAreNotChecked) {
    std::vector<std::string> lines = goodRun();
    // 500 ms and 900000 kB would break both the frame and the memory limit if either were set.
    lines[11] = battle(3, 3, 1, 500, 900000);
    EXPECT_EQ(check(lines, {.battles = 3}), std::vector<std::string>{});
}

TEST(SoakLog, TheCacheMayGrowOnlyAfterAScreenNotSeenBefore) {
    // The achievements and a new level bring sheets whose frames stay cached: the screens seen
    // after them find more, and from then on the same again.
    const std::vector<std::string> lines = {
        screen("QM_Menu", 6, 600),   screen("QM_Game", 13, 1300), battle(1, 4, 1, 9, 100),
        screen("QM_Menu", 6, 600),   screen("QM_Cj", 9, 900),     screen("QM_Game", 15, 1500),
        battle(2, 4, 1, 9, 100),     screen("QM_Menu", 12, 1200), screen("QM_Game", 15, 1500),
        battle(3, 4, 2, 9, 100),     screen("QM_Menu", 14, 1400), screen("QM_Cj", 14, 1400),
        screen("QM_Game", 15, 1500), battle(4, 4, 2, 9, 100),     kSummary};
    // QM_Menu may go from 12 to 14 textures because battle 3 is at level 2, which makes "QM_Game
    // level 2" a screen not seen before. The same screen lets QM_Cj go from 9 to 14.
    EXPECT_EQ(check(lines, {.battles = 4}), std::vector<std::string>{});
    // Without the new level in between, the third Menu visit would have found a grown cache.
    std::vector<std::string> sameLevel = lines;
    // With level 1 throughout, nothing is new after QM_Cj's first visit, so both of those steps
    // become breaks while QM_Game stays at 15 and keeps the rule.
    sameLevel[9] = battle(3, 4, 1, 9, 100);
    sameLevel[13] = battle(4, 4, 1, 9, 100);
    const std::vector<std::string> broken = check(sameLevel, {.battles = 4});
    // The messages follow the order of the visits, QM_Menu before QM_Cj, and exactly two are
    // needed before indexing.
    ASSERT_EQ(broken.size(), 2u);
    EXPECT_NE(broken[0].find("QM_Menu found 14"), std::string::npos) << broken[0];
    EXPECT_NE(broken[1].find("QM_Cj found 14"), std::string::npos) << broken[1];
}

}  // namespace
