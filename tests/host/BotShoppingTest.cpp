// The bot's spending between battles: the weapon first while it is cheap, then a reserve of bombs
// it saves for, then life slots, then the weapon at any price with a bomb's price kept in hand.
#include "hosts/desktop/drive/BotShopping.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(BotShopping, SpendsAsASensiblePlayerWould) {
    struct Case {
        const char* why;
        BotWallet wallet;
        BotPurchase expected;
    };
    constexpr int full = kBotBombReserve;
    const Case cases[] = {
        {"a fresh game's first upgrade", {2300, 0, 0, 2}, BotPurchase::Weapon},
        {"exactly the weapon's price", {700, 6, 0, 2}, BotPurchase::Weapon},
        {"one short of the weapon", {699, 6, full, 2}, BotPurchase::None},
        {"the last cheap level comes before a bomb", {2000, 19, 0, 2}, BotPurchase::Weapon},
        {"past the cheap levels a bomb comes first", {2100, 20, 0, 2}, BotPurchase::Bomb},
        {"short of a bomb the gold is kept for it", {1999, 20, full - 1, 2}, BotPurchase::None},
        {"with the reserve full, a life slot", {10000, 20, full, 2}, BotPurchase::LifeSlot},
        {"a slot short of its price buys the weapon", {9999, 20, full, 2}, BotPurchase::Weapon},
        {"the weapon with a bomb's price left over", {4100, 20, full, 2}, BotPurchase::Weapon},
        {"not the weapon that would leave less than a bomb's price", {4099, 20, full, 2}, BotPurchase::None},
        {"all slots owned: the weapon", {50000, 20, full, 5}, BotPurchase::Weapon},
        {"slots 1 and 2 are not sold", {50000, 20, full, 1}, BotPurchase::Weapon},
        {"the top weapon level: a bomb", {50000, 39, 0, 5}, BotPurchase::Bomb},
        {"nothing left to buy", {50000, 39, full, 5}, BotPurchase::None},
    };
    for (const Case& c : cases) EXPECT_EQ(nextPurchase(c.wallet), c.expected) << c.why;
}

}  // namespace
}  // namespace host
