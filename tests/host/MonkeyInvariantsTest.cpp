// The monkey's rules on small ledgers: each fires on a planted violation and stays quiet on what the
// game does.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "hosts/desktop/drive/Invariants.h"

namespace host {
namespace {

using Change = std::function<void(Ledger&)>;

// A record a player may well have: some gold and diamonds, a weapon past its first level.
Ledger healthy() {
    // Each value leaves room on both sides, so a case can move a field by one step and still
    // differ from the start. With roleHp at 3, buying a slot gives 4, inside 2-5.
    Ledger l;
    l.gold = 2000;
    l.diamonds = 100;
    l.roleHp = 3;
    l.fireCount = 2;
    l.gameCount = 4;
    // Neither 0 nor 3, so both the next reward (3) and the restarted cycle (0) show up as a
    // change.
    l.rewardIndex = 2;
    l.weapon = {5, 0, 0};
    // Owned from the start, so setting it to true again changes nothing; the "owned already" case
    // below rests on that.
    l.dragons[0] = true;
    return l;
}

// Turns "no finding" into an empty string, so one string comparison covers both outcomes. The
// tables use "" for a case that must stay quiet.
std::string ruleOf(const std::optional<Broken>& broken) {
    return broken ? broken->rule : "";
}

// Most limits are tried from both sides: 39 passes and 40 breaks the weapon rule, 0 gold passes
// and -1 does not. The weapon rows also reach index 2, so a check that looked at the first weapon
// alone would fail here.
TEST(MonkeyBounds, EachBoundFiresJustPastItsEnd) {
    const struct {
        const char* what;
        Change plant;
        std::string rule;  // empty: nothing is broken
    } cases[] = {
        {"a healthy record", [](Ledger&) {}, ""},
        {"no gold at all", [](Ledger& l) { l.gold = 0; }, ""},
        {"gold below zero", [](Ledger& l) { l.gold = -1; }, "gold is never negative"},
        {"diamonds below zero", [](Ledger& l) { l.diamonds = -1; }, "diamonds are never negative"},
        {"two life slots", [](Ledger& l) { l.roleHp = 2; }, ""},
        {"five life slots", [](Ledger& l) { l.roleHp = 5; }, ""},
        {"one life slot", [](Ledger& l) { l.roleHp = 1; }, "roleHp is 2-5"},
        {"six life slots", [](Ledger& l) { l.roleHp = 6; }, "roleHp is 2-5"},
        {"the top weapon level", [](Ledger& l) { l.weapon[0] = 39; }, ""},
        {"a weapon past the top", [](Ledger& l) { l.weapon[0] = 40; }, "weapon level is 0-39"},
        {"the last weapon below zero", [](Ledger& l) { l.weapon[2] = -1; }, "weapon level is 0-39"},
        {"no bombs", [](Ledger& l) { l.fireCount = 0; }, ""},
        {"bombs below zero", [](Ledger& l) { l.fireCount = -1; }, "fireCount is never negative"},
    };
    for (const auto& c : cases) {
        // A fresh record for each case, so one planted fault can't be reported again by the next.
        Ledger l = healthy();
        c.plant(l);
        EXPECT_EQ(ruleOf(checkBounds(l)), c.rule) << c.what;
    }
}

// Compares two snapshots one frame apart. Gold going from 2000 to 2037 while gameCount goes from 4
// to 5 is explained; gold going down by 10 with the same gameCount step is not.
TEST(MonkeyBalances, GoldAndDiamondsMoveOnlyWithWhatPaysOrSpendsThem) {
    // Compared in full with what the checker returns, so a rule reworded there has to be reworded
    // here too.
    const std::string gold = "gold changed by no rule that pays or spends",
                      diamonds = "diamonds changed by no rule that pays or spends";
    // A row changes a balance and its reason in the same step, because the check must find both
    // between the same two snapshots. Rows that expect a rule pair a balance with no reason, with
    // one that works the other way, or with one that belongs to the other balance.
    const struct {
        const char* what;
        Change change;  // from one frame to the next
        std::string rule;
    } cases[] = {
        {"nothing happens", [](Ledger&) {}, ""},
        {"a battle's coins", [](Ledger& l) { l.gold += 37, ++l.gameCount; }, ""},
        {"the daily reward", [](Ledger& l) { l.gold += 500, l.rewardIndex = 3; }, ""},
        {"the daily reward's cycle starts again", [](Ledger& l) { l.gold += 500, l.rewardIndex = 0; }, ""},
        {"an achievement claimed", [](Ledger& l) { l.gold += 100, l.taken[7] = true; }, ""},
        {"a gold pack paid for", [](Ledger& l) { l.gold += 5100, ++l.paymentsCredited; }, ""},
        {"a diamond pack paid for", [](Ledger& l) { l.diamonds += 150, ++l.paymentsCredited; }, ""},
        {"a weapon upgrade", [](Ledger& l) { l.gold -= 300, ++l.weapon[0]; }, ""},
        {"a bomb bought", [](Ledger& l) { l.gold -= 1000, ++l.fireCount; }, ""},
        {"a life slot bought", [](Ledger& l) { l.gold -= 5000, ++l.roleHp; }, ""},
        {"a dragon bought", [](Ledger& l) { l.diamonds -= 50, l.dragons[2] = true; }, ""},
        {"gold from nowhere", [](Ledger& l) { l.gold += 1; }, gold},
        {"gold lost for nothing", [](Ledger& l) { l.gold -= 1; }, gold},
        {"diamonds from nowhere", [](Ledger& l) { l.diamonds += 1; }, diamonds},
        {"diamonds lost for nothing", [](Ledger& l) { l.diamonds -= 1; }, diamonds},
        // A reason only moves its balance its own way.
        {"a battle that costs gold", [](Ledger& l) { l.gold -= 10, ++l.gameCount; }, gold},
        {"an upgrade that pays gold", [](Ledger& l) { l.gold += 300, ++l.weapon[0]; }, gold},
        {"a claim that takes gold", [](Ledger& l) { l.gold -= 100, l.taken[7] = true; }, gold},
        {"a payment that takes diamonds", [](Ledger& l) { l.diamonds -= 100, ++l.paymentsCredited; },
         diamonds},
        {"a dragon bought with gold", [](Ledger& l) { l.gold -= 50, l.dragons[2] = true; }, gold},
        {"a battle that pays diamonds", [](Ledger& l) { l.diamonds += 5, ++l.gameCount; }, diamonds},
        {"an upgrade paid in diamonds", [](Ledger& l) { l.diamonds -= 5, ++l.weapon[0]; }, diamonds},
        // Losing what was had is no reason to be paid.
        {"a bomb spent", [](Ledger& l) { l.gold -= 10, --l.fireCount; }, gold},
        {"the other weapons", [](Ledger& l) { l.gold -= 10, ++l.weapon[1]; }, gold},
        {"a dragon owned already", [](Ledger& l) { l.diamonds -= 50, l.dragons[0] = true; }, diamonds},
    };
    for (const auto& c : cases) {
        const Ledger before = healthy();
        // Copied from before, so the two differ in nothing but what the case changes.
        Ledger after = before;
        c.change(after);
        EXPECT_EQ(ruleOf(checkBalances(before, after)), c.rule) << c.what;
    }
}

// The tables above compare only the rule; this one pins the detail text, whose ending depends on
// the direction: a loss is "with nothing bought".
TEST(MonkeyBalances, TheBrokenRuleSaysWhichWayTheBalanceWent) {
    Ledger before = healthy(), after = before;
    after.gold = 1500;
    const std::optional<Broken> broken = checkBalances(before, after);
    // Stops the test when there is no finding, since the next line reads through the optional.
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->detail, "gold went from 2000 to 1500 with nothing bought");
}

// One scene may run, or two during a transition; zero, or three even in a transition, breaks the
// rule. The Director's own scene must be among those running: a count of 1 is still broken when it
// is not.
TEST(MonkeyScenes, OneRunningSceneTwoDuringACrossFade) {
    const struct {
        int running;
        bool transition, directors;
        bool broken;
    } cases[] = {
        {1, false, true, false}, {2, true, true, false},  {2, false, true, true},
        {3, true, true, true},   {1, false, false, true}, {0, false, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkScenes(c.running, c.transition, c.directors).has_value(), c.broken)
            << c.running << " running, transition " << c.transition << ", the Director's runs "
            << c.directors;
}

}  // namespace
}  // namespace host
