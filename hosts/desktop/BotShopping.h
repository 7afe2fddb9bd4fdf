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

// How a sensible player spends gold between battles: the weapon first while its levels are cheap,
// since damage clears waves before they can hurt; then a bomb or two for the walls of enemies and
// rockets no dodging gets through; then a life slot whenever one is affordable; then the weapon at
// any price. One purchase at a time: the screen shows the new balance before the next is chosen.
BotPurchase nextPurchase(const BotWallet& wallet);

// The weapon counts as cheap up to this price (shown level 10).
constexpr int kBotCheapWeapon = 1000;
// The bombs the bot keeps in stock before it saves for anything else.
constexpr int kBotBombReserve = 2;

}  // namespace host
