#pragma once
#include <cstdint>

#include "game/state/Economy.h"
#include "game/state/Payments.h"
#include "game/ui/QM_Screen.h"

// The gold shop: eight gold packs and two diamond packs bought with real money. A pack asks the
// payments for it (the record's Payments, which settles the answer whatever screen is up by then).
// While a payment is pending the shop says that it waits and its packs stand dimmed; while progress
// is not being kept it says it cannot take a payment now instead of asking for one. A credit shows
// on the screen below at once ("balancesChanged"); closing posts "RefrushGold" as well.
class QM_Gold : public QM_ScreenOf<QM_Gold> {
  public:
    const char* typeName() const override { return "QM_Gold"; }

    virtual bool initRes();

    void goldBuy(int i);
    void sjBuy(int i);
    void goldBack();

    // A payment was asked for and its answer has not come yet, by this shop or by one the player
    // left before the answer came: the packs start no other.
    bool paymentPending() const;

    // Shows what the payments are doing: waiting for an answer, refused, or nothing.
    void showStatus();

    bool onTouchBegan(const kite::Touch& touch) override;
    void onTouchEnded(const kite::Touch& touch) override;
    void onTouchCancelled(const kite::Touch& touch) override;
    void onKeyBack() override;
    void onKeyMenu() override;

    static constexpr int kPriority = -135;
    static constexpr int kCloseTag = 100;
    static constexpr int kGoldPackTag = 200;     // + pack 0–7
    static constexpr int kDiamondPackTag = 300;  // + pack 0–1
    static constexpr int kStatusTag = 400;
    static constexpr uint8_t kDimmed = 110;  // the packs' opacity while a payment is pending

  protected:
    const char* exitText() const override { return "exit"; }

  private:
    friend QM_Gold* screen::create<QM_Gold>();
    QM_Gold() = default;
    void ask(Payments::Request request);
    bool refused = false;  // the last pack asked for was refused: progress is not being kept
};
