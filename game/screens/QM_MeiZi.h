#pragma once
#include "engine/base/Geometry.h"
#include "game/state/Economy.h"
#include "game/ui/QM_Screen.h"

namespace kite {
class Layer;
class Menu;
class Node;
}  // namespace kite

// The hub between battles: the heroine, her weapon, bombs, life slots, the chosen dragon, balances, and the
// ways on. Bombs and life slots are bought through the purchase dialog, short gold opens the tip, and
// the plus buttons open the gold shop.
class QM_MeiZi : public QM_ScreenOf<QM_MeiZi> {
  public:
    const char* typeName() const override { return "QM_MeiZi"; }

    virtual bool initRes();
    void createMenu();

    void makeWqUp(kite::Node* sender);
    void makeAddBomb(kite::Node* sender);
    void buyDjY();
    void makeAddHp(kite::Node* sender);
    void openHp(int k);
    void hpOpenY();
    void makeDragon(kite::Node* sender);
    void makeGK(kite::Node* sender);
    void makeSet(kite::Node* sender);
    void makeCj(kite::Node* sender);
    void makeTs(int k);
    void addBuyGold(kite::Node* sender);
    void refrushGold(kite::Node* sender);

    kite::Menu* addBTN(const char* frame, kite::Node* parent, kite::Vec2 position, kite::Vec2 anchor,
                       void (QM_MeiZi::*callback)(kite::Node*), bool visible, int z, int tag);

    bool onTouchBegan(const kite::Touch&) override { return true; }
    void onExit() override;
    void onKeyBack() override;

    kite::Layer* lifeSlots = nullptr;

    static constexpr int kBombStockTag = 444;
    static constexpr int kWeaponPictureTag = 200;
    static constexpr int kUpgradeTag = 201;
    static constexpr int kWeaponLevelTag = 202;
    static constexpr int kPriceBackdropTag = 203;
    static constexpr int kPriceTag = 204;
    static constexpr int kDragonTag = 100;
    static constexpr int kDiamondPlusTag = 10;  // beside the diamonds
    static constexpr int kGoldPlusTag = 11;     // beside the gold
    static constexpr int kAchievementsTag = 12;
    static constexpr int kGoldTag = 500;
    static constexpr int kDiamondTag = 600;
    static constexpr int kFirstSlotTag = 10;      // + slot index, on the life-slot layer
    static constexpr int kFirstSoldSlotTag = 12;  // slots 3–5 are sold in the purchase dialog
    static constexpr int kTopWeaponLevel = 39;    // shown 40
    static constexpr int kLifeSlots = 5;

  protected:
    const char* exitText() const override { return "QM_MeiZi:exit"; }

  private:
    friend QM_MeiZi* screen::create<QM_MeiZi>();
    QM_MeiZi() = default;
    void showWeapon();
    void showBalances();
    void tellProgressNotKept();
    void openPurchase(int kind, void (QM_MeiZi::*delivered)());
};
