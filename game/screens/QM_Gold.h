#pragma once
#include <array>

#include "game/ui/QM_Screen.h"

// The gold shop: eight gold packs and two diamond packs bought with real money. A pack asks the Java
// side for the payment (doPay); "Fuc0" credits the pack, "Fuc1" nothing. Closing posts "RefrushGold"
// so the screen below redraws its balances.
class QM_Gold : public QM_ScreenOf<QM_Gold> {
  public:
    const char* typeName() const override { return "QM_Gold"; }

    virtual bool initRes();

    void goldBuy(int i);
    void sjBuy(int i);
    void BuyGoldY();
    void BuyGoldN();
    void BuySjY();
    void BuySjN();
    void goldBack();

    // A payment was asked for and its answer has not come yet, by this shop or by one the player
    // left before the answer came: the packs start no other.
    bool paymentPending() const;
    ~QM_Gold() override;

    bool onTouchBegan(const kite::Touch& touch) override;
    void onTouchEnded(const kite::Touch& touch) override;
    void onTouchCancelled(const kite::Touch& touch) override;
    void onKeyBack() override;
    void onKeyMenu() override;

    int goldPackIndex = 0;
    int sjPackIndex = 0;

    static constexpr int kPriority = -135;
    static constexpr int kCloseTag = 100;
    static constexpr int kGoldPackTag = 200;     // + pack 0–7
    static constexpr int kDiamondPackTag = 300;  // + pack 0–1

  protected:
    const char* exitText() const override { return "exit"; }

  private:
    friend QM_Gold* screen::create<QM_Gold>();
    QM_Gold() = default;
    void observeResult(void (QM_Gold::*succeeded)(), void (QM_Gold::*failed)());
    void stopObserving();
    bool pending = false;
    bool diamondsPending = false;  // the pending payment is for a diamond pack
};

struct ShopPack {
    int tag;       // its button
    int payIndex;  // what doPay is asked for
    int credit;    // gold for a gold pack, diamonds for a diamond pack
};

constexpr std::array<ShopPack, 8> GOLD_PACKS{{
    {200, 0, 500},
    {201, 1, 5100},
    {202, 2, 10300},
    {203, 3, 23000},
    {204, 4, 37000},
    {205, 5, 45000},
    {206, 6, 52000},
    {207, 7, 210000},
}};

constexpr std::array<ShopPack, 2> DIAMOND_PACKS{{
    {300, 8, 100},
    {301, 9, 150},
}};
