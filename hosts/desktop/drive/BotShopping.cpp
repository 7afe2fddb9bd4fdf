#include "hosts/desktop/drive/BotShopping.h"

#include "game/screens/QM_BUY.h"
#include "game/screens/QM_MeiZi.h"

namespace host {
namespace {

constexpr int kBombPrice = BUY_OFFERS[3].price;
constexpr int kLifeSlotPrice = BUY_OFFERS[0].price;
// Slots 1 and 2 come with the game; only the later ones are sold.
constexpr int kSoldSlotsFrom = QM_MeiZi::kFirstSoldSlotTag - QM_MeiZi::kFirstSlotTag;

}  // namespace

BotPurchase nextPurchase(const BotWallet& w) {
    const bool weaponOpen = w.weaponLevel < QM_MeiZi::kTopWeaponLevel;
    const int weaponPrice = weaponUpgradePrice(w.weaponLevel);
    if (weaponOpen && weaponPrice <= kBotCheapWeapon && w.gold >= weaponPrice) return BotPurchase::Weapon;
    // Short of the reserve, the gold is kept for the next bomb.
    if (w.bombs < kBotBombReserve) return w.gold >= kBombPrice ? BotPurchase::Bomb : BotPurchase::None;
    if (w.lifeSlots >= kSoldSlotsFrom && w.lifeSlots < QM_MeiZi::kLifeSlots && w.gold >= kLifeSlotPrice)
        return BotPurchase::LifeSlot;
    // The price of the next bomb stays in hand: one bomb wins more battles than a weapon level.
    if (weaponOpen && w.gold - weaponPrice >= kBombPrice) return BotPurchase::Weapon;
    return BotPurchase::None;
}

}  // namespace host
