// Spending and crediting: a short balance takes and saves nothing, a credit stops at the top, and
// the balance commits in one transaction with whatever goes with it.
#include <climits>

#include "game/state/SavedFields.h"
#include "game/state/Wallet.h"
#include "tests/game/GameFixture.h"

namespace {

using wallet::Currency;

struct Wallet : GameFixture {
    // Raised by the hook that withBalance puts on the store, so it counts commits and not the
    // single fields saved in them.
    int commits = 0;
    // A launched game whose balance is `balance` in the record and in the store; commits are
    // counted from here on.
    QM_App& withBalance(Currency currency, int balance) {
        // The cases of one test share one launched app. Only the balance in question is set anew;
        // stock, reward day and the other balance carry over, so the tests read those just before
        // the call.
        if (!app) start();
        QM_App& a = *app_();
        (currency == Currency::gold ? a.gold : a.diamonds) = balance;
        a.saveField(keyField(currency));
        // Zeroed after the save above: from the second case on, the hook of the last call is still
        // in place and would count that save.
        commits = 0;
        store().setCommitHook([this] { ++commits; });
        return a;
    }
    static saved::Field keyField(Currency currency) {
        return currency == Currency::gold ? saved::Field::gold : saved::Field::diamonds;
    }
    // Reads the store by its key and not the app's record, so a balance changed in memory but left
    // unsaved shows as a difference.
    int saved(Currency currency) {
        return store().getInt(currency == Currency::gold ? "info_total_gold" : "info_total_diamond");
    }
    static int balance(const QM_App& a, Currency currency) {
        return currency == Currency::gold ? a.gold : a.diamonds;
    }
};

// The first and third cases are one short of the price, the closest a refusal comes to a sale.
TEST_F(Wallet, AShortBalanceTakesNothingSavesNothingAndDeliversNothing) {
    const struct {
        Currency currency;
        int balance, price;
    } cases[] = {
        {Currency::gold, 1999, 2000},
        {Currency::gold, 0, 1},
        {Currency::diamonds, 699, 700},
        {Currency::gold, 100, -50},  // a negative price would pay out
    };
    for (const auto& c : cases) {
        QM_App& a = withBalance(c.currency, c.balance);
        bool delivered = false;
        EXPECT_FALSE(wallet::spend(a, c.currency, c.price, [&] { delivered = true; })) << c.price;
        EXPECT_FALSE(delivered) << c.price;
        EXPECT_EQ(balance(a, c.currency), c.balance) << c.price;
        EXPECT_EQ(saved(c.currency), c.balance) << c.price;
        EXPECT_EQ(commits, 0) << c.price;
    }
    EXPECT_TRUE(h.log.contains("wallet: spend of -50 gold refused"));
}

// The price and the goods commit together; the other balance is not touched.
TEST_F(Wallet, ASpendTakesThePriceAndItsGoodsInOneCommit) {
    const struct {
        Currency currency;
        int balance, price, left;
    } cases[] = {
        {Currency::gold, 2000, 2000, 0},
        {Currency::gold, 25000, 10000, 15000},
        {Currency::diamonds, 1000, 700, 300},
        {Currency::diamonds, 5, 0, 5},
    };
    for (const auto& c : cases) {
        QM_App& a = withBalance(c.currency, c.balance);
        const Currency other = c.currency == Currency::gold ? Currency::diamonds : Currency::gold;
        const int otherBefore = balance(a, other);
        const int stock = a.fireCount;
        // The goods run inside the spend: for 25000 less 10000 they already see 15000, and the
        // field they save joins the same transaction, which keeps the count at 1. A price of 0 is
        // a sale too: 5 diamonds stay 5, yet the goods come.
        const bool paid = wallet::spend(a, c.currency, c.price, [&] {
            EXPECT_EQ(balance(a, c.currency), c.left) << "the goods come once the price is taken";
            ++a.fireCount;
            a.saveField(saved::Field::fireCount);
        });
        EXPECT_TRUE(paid) << c.price;
        EXPECT_EQ(balance(a, c.currency), c.left) << c.price;
        EXPECT_EQ(saved(c.currency), c.left) << c.price;
        EXPECT_EQ(store().getInt("g_d_fire_num"), stock + 1) << c.price;
        EXPECT_EQ(balance(a, other), otherBefore) << c.price;
        EXPECT_EQ(commits, 1) << c.price;
    }
}

// A credit stops at the largest balance, as credited does, and commits once with what goes with it.
TEST_F(Wallet, ACreditStopsAtTheTopAndCommitsOnceWithWhatGoesAlong) {
    const struct {
        Currency currency;
        int balance, amount, expected;
    } cases[] = {
        {Currency::gold, 2000, 300, 2300},
        {Currency::gold, INT_MAX - 10, 5000, INT_MAX},
        {Currency::diamonds, INT_MAX, 1, INT_MAX},
        {Currency::diamonds, 100, 150, 250},
        {Currency::gold, 7, 0, 7},
    };
    // INT_MAX - 10 plus 5000 would overflow an int, so the sum has to be held at INT_MAX. A full
    // balance stays full, yet its credit succeeds and still saves the day that goes along.
    for (const auto& c : cases) {
        QM_App& a = withBalance(c.currency, c.balance);
        const int day = a.rewardIndex;
        EXPECT_TRUE(wallet::credit(a, c.currency, c.amount, [&] {
            a.rewardIndex = day + 1;
            a.saveField(saved::Field::rewardIndex);
        })) << c.amount;
        EXPECT_EQ(balance(a, c.currency), c.expected) << c.amount;
        EXPECT_EQ(saved(c.currency), c.expected) << c.amount;
        EXPECT_EQ(store().getInt("get_reward_index"), day + 1) << c.amount;
        EXPECT_EQ(commits, 1) << c.amount;
    }
}

TEST_F(Wallet, ANegativeCreditAddsAndSavesNothing) {
    QM_App& a = withBalance(Currency::diamonds, 100);
    bool ran = false;
    // Taking 100 from 100 would leave 0, a valid balance in itself, so the refusal has to come
    // from the sign of the amount and not from the result.
    EXPECT_FALSE(wallet::credit(a, Currency::diamonds, -100, [&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(a.diamonds, 100);
    EXPECT_EQ(saved(Currency::diamonds), 100);
    EXPECT_EQ(commits, 0);
    EXPECT_TRUE(h.log.contains("wallet: credit of -100 diamonds refused"));
}

}  // namespace
