// Balances paid into stop at the largest an int and the store hold: a run that buys and wins long
// enough keeps the most it can, never a wrapped debt.
#include <climits>

#include "game/screens/QM_Gold.h"
#include "game/state/Balances.h"
#include "game/ui/DialogZ.h"
#include "tests/game/BattleFixture.h"
#include "tests/game/DialogFixture.h"

namespace {

TEST(Balances, ACreditStopsAtTheLargestBalance) {
    const struct {
        int balance, amount, expected;
    } cases[] = {
        {0, 0, 0},
        {2000, 500, 2500},
        {INT_MAX - 500, 500, INT_MAX},
        {INT_MAX - 500, 501, INT_MAX},
        {INT_MAX - 1, 210000, INT_MAX},
        {INT_MAX, 1, INT_MAX},
        {INT_MAX, 0, INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(credited(c.balance, c.amount), c.expected) << c.balance << " + " << c.amount;
}

using FullPurse = DialogFixture;

// The biggest packs on a purse nearly full: the balance and its save stop at the top, and the next
// start loads it.
TEST_F(FullPurse, APackPaidIntoAFullPurseKeepsTheMostItCan) {
    startOnTheMenu(INT_MAX - 1000, INT_MAX - 10);
    QM_Gold* shop = open(QM_Gold::createNode(), dialog_z::kDialog);
    ASSERT_NE(shop, nullptr);
    shop->goldBuy(7);
    post("Fuc0");
    shop->sjBuy(1);
    post("Fuc0");
    QM_App& app = *QM_App::share();
    EXPECT_EQ(app.gold, INT_MAX);
    EXPECT_EQ(app.diamonds, INT_MAX);
    EXPECT_EQ(store().getInt("info_total_gold"), INT_MAX);
    EXPECT_EQ(store().getInt("info_total_diamond"), INT_MAX);
    restart();
    EXPECT_EQ(QM_App::share()->gold, INT_MAX);
    EXPECT_EQ(QM_App::share()->diamonds, INT_MAX);
}

using FullPurseBattle = BattleFixture;

TEST_F(FullPurseBattle, ABattlesCoinsOnAFullPurseKeepTheMostItCan) {
    QM_Game* g = startBattle(1, [](QM_App& app) { app.gold = INT_MAX - 10; });
    ASSERT_NE(g, nullptr);
    g->battleGold = 40;
    g->gameOver_new(false);
    EXPECT_EQ(QM_App::share()->gold, INT_MAX);
    EXPECT_EQ(store().getInt("info_total_gold"), INT_MAX);
}

}  // namespace
