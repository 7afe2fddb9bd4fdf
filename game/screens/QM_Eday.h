#pragma once
#include "game/ui/QM_Screen.h"

namespace kite {
class Sprite;
}

// The daily reward: a modal dialog on the main menu that closes only by collecting. It shows the
// seven days of the cycle, today's picked out and the ones collected before it ticked.
class QM_Eday : public QM_ScreenOf<QM_Eday> {
  public:
    const char* typeName() const override { return "QM_Eday"; }

    virtual bool initRes();
    void getReward();
    void showDays(int today);

    bool onTouchBegan(const kite::Touch& touch) override;
    void onTouchEnded(const kite::Touch& touch) override;
    void onTouchCancelled(const kite::Touch& touch) override;

    kite::Sprite* panel = nullptr;

    static constexpr int kPriority = -129;
    static constexpr int kCollectTag = 100;
    // On the panel.
    static constexpr int kTodayTag = 200;
    static constexpr int kTickTag = 300;  // + day 0–5

  protected:
    const char* exitText() const override { return "QM_Eday"; }

  private:
    friend QM_Eday* screen::create<QM_Eday>();
    QM_Eday() = default;
};
