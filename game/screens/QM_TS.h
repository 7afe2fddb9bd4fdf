#pragma once
#include <functional>

#include "game/screens/DismissHook.h"
#include "game/ui/QM_Screen.h"

// The tip that a balance is too low. Every such kind offers the gold shop: 0 (gold, weapon), 1 (gold,
// over the purchase dialog) and 10 (diamonds). The action closes the tip and posts "addBuyGold".
// Kind 20 says that progress is not being kept, with only the close button.
class QM_TS : public QM_ScreenOf<QM_TS> {
  public:
    const char* typeName() const override { return "QM_TS"; }

    // onDismissed runs once if the tip goes without posting "addBuyGold" (closed, or removed while
    // open).
    static QM_TS* createNode(int kind, std::function<void()> onDismissed = {});
    virtual bool initRes(int kind);

    void gamePress(int kind);
    void closeLayer();

    bool onTouchBegan(const kite::Touch& touch) override;
    void onTouchEnded(const kite::Touch& touch) override;
    void onTouchCancelled(const kite::Touch& touch) override;
    void onExit() override;

    int kind = 0;

    static constexpr int kProgressNotKept = 20;
    static constexpr int kPriority = -134;
    static constexpr int kCloseTag = 10;
    static constexpr int kActionTag = 11;
    static constexpr int kMessageTag = 12;  // on the panel

  protected:
    const char* exitText() const override { return "QM_TS"; }

  private:
    friend QM_TS* screen::create<QM_TS>(int&);
    QM_TS() = default;
    DismissHook dismissed;
};
