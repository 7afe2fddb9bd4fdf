#pragma once

namespace host {

// What the bot owns when it stands on the character screen.
struct BotWallet {
    int gold = 0;
    int weaponLevel = 0;  // 0 .. 39, shown one higher
    int bombs = 0;
    int lifeSlots = 0;

    bool operator==(const BotWallet&) const = default;
};

enum class BotPurchase { None, Weapon, Bomb, LifeSlot };

// How a sensible player spends gold between battles: the weapon first while a level of it costs no
// more than a bomb, since damage clears waves before they can hurt; then a few bombs for the
// boss and the crowded waves; then a life slot whenever one is affordable; then the weapon at any
// price. One purchase at a time: the screen shows the new balance before the next is chosen.
BotPurchase nextPurchase(const BotWallet& wallet);

// The bombs the bot keeps in stock before it saves for anything else.
constexpr int kBotBombReserve = 3;

}  // namespace host
