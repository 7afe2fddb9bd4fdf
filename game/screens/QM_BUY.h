#pragma once
#include <functional>
#include <string>

#include "game/screens/DismissHook.h"
#include "game/state/Economy.h"
#include "game/ui/QM_Screen.h"

// The purchase dialog: one more life slot or one full-screen bomb, paid with gold. A purchase takes
// the gold, closes the dialog and posts "addBuyUI"; the opener delivers the goods. Short gold opens
// the tip over it and the dialog stays; the tip's action opens the gold shop over the dialog.
class QM_BUY : public QM_ScreenOf<QM_BUY> {
  public:
    const char* typeName() const override { return "QM_BUY"; }

    // kind 0–2: the life slots 3–5; 3: a bomb. onDismissed runs once if the dialog goes without a
    // purchase (cancel, or removed while open).
    static QM_BUY* createNode(int kind, std::function<void()> onDismissed = {});
    // Kinds outside BUY_OFFERS are refused (logged): the dialog is not made.
    virtual bool initRes(int kind);
    // What the dialog says of an offer: the goods and the price.
    static std::string offerText(const BuyOffer& offer);

    void gamePress(int kind);
    void closeLayer();
    void makeTS();
    void openShop();

    bool onTouchBegan(const kite::Touch& touch) override;
    void onTouchEnded(const kite::Touch& touch) override;
    void onTouchCancelled(const kite::Touch& touch) override;
    void onExit() override;

    int kind = 0;

    static constexpr int kPriority = -134;
    static constexpr int kCancelTag = 10;
    static constexpr int kConfirmTag = 11;
    static constexpr int kTextTag = 10;  // shares the cancel button's tag; the button was added first

  protected:
    const char* exitText() const override { return "QM_BUY"; }

  private:
    friend QM_BUY* screen::create<QM_BUY>(int&);
    QM_BUY() = default;
    DismissHook dismissed;
};
