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

// How a sensible player spends gold between battles: the weapon first while a level costs no more
// than a bomb, since a level lasts every battle after and damage clears waves before they can
// hurt; then a bomb for the walls of enemies and rockets no dodging gets through (one bomb wins
// more battles than a level of the dearer ones); then a life slot whenever one is affordable; then
// the weapon at any price, keeping the price of the next bomb in hand. One purchase at a time: the
// screen shows the new balance before the next is chosen.
BotPurchase nextPurchase(const BotWallet& wallet);

// The weapon counts as cheap up to this price, a bomb's (shown level 20).
constexpr int kBotCheapWeapon = 2000;
// The bombs the bot keeps in stock before it saves for anything but cheap weapon levels.
constexpr int kBotBombReserve = 1;

}  // namespace host
