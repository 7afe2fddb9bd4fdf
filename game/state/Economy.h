#pragma once
// Every price and payout of the screens, under its name. Numbers only: what a screen says about a
// price it builds from the number here. What coins and gems are worth in a battle stays with the
// battle's rules.
#include <array>

// A new player's purse.
constexpr int kStartingGold = 2000;
constexpr int kStartingDiamonds = 100;

// Character screen: the weapon's next level costs this much gold.
constexpr int weaponUpgradePrice(int level) {
    return 100 * (level + 1);
}

// The purchase dialog's offers by kind, paid in gold: three life slots, then a bomb.
enum class BuyGoods { lifeSlot, bomb };
struct BuyOffer {
    BuyGoods goods;
    int price;
};
constexpr std::array<BuyOffer, 4> BUY_OFFERS{{
    {BuyGoods::lifeSlot, 10000},
    {BuyGoods::lifeSlot, 10000},
    {BuyGoods::lifeSlot, 10000},
    {BuyGoods::bomb, 2000},
}};

// Dragon screen: each dragon's price in diamonds (the first comes with the game).
constexpr std::array<int, 4> DRAGON_PRICE{0, 700, 800, 1000};

// Gold for each day of the seven-day daily-reward cycle.
constexpr std::array<int, 7> dailyRewardTable{300, 300, 300, 300, 300, 300, 5000};

// The shop's packs, bought with real money: the pack number the Java side is asked to take payment
// for, and what an approval credits (gold for a gold pack, diamonds for a diamond pack).
struct ShopPack {
    int payIndex;
    int credit;
};
constexpr std::array<ShopPack, 8> GOLD_PACKS{{
    {0, 500},
    {1, 5100},
    {2, 10300},
    {3, 23000},
    {4, 37000},
    {5, 45000},
    {6, 52000},
    {7, 210000},
}};
constexpr std::array<ShopPack, 2> DIAMOND_PACKS{{
    {8, 100},
    {9, 150},
}};

// Gold paid when achievement i is claimed.
constexpr std::array<int, 37> CJ_JL_GOLD{
    200,  300,  400,   500, 600,  700, 800,  // distance flown in all
    200,  300,  400,   500, 600,  700, 800,  // enemies destroyed in all
    100,  200,  300,   500, 5000,            // longest battle
    100,  200,  300,   500, 5000,            // most enemies in one battle
    100,  200,  300,   500, 5000,            // bombs used
    100,  200,  300,   500, 5000,            // battles played
    5000, 5000, 10000,                       // weapon stages
};
