#pragma once
#include "engine/base/Geometry.h"
#include "game/ui/QM_Screen.h"

namespace kite {
class Node;
class Sprite;
}  // namespace kite

// The title screen: the first screen of a run, and where the player comes back to. Building the
// first one of a run loads (or creates) the saved progress; entering it checks for a new day.
class QM_Menu : public QM_ScreenOf<QM_Menu> {
  public:
    const char* typeName() const override { return "QM_Menu"; }

    virtual bool initRes();
    void menuRole(kite::Node* sender);

    void onEntryDone() override;
    bool onTouchBegan(const kite::Touch&) override { return true; }
    void onKeyBack() override;
    void onKeyMenu() override;

    kite::Size winSize;
    kite::Sprite* background = nullptr;

    static constexpr int kStartTag = 11;

  protected:
    const char* exitText() const override { return "QM_Menu:exit"; }

  private:
    friend QM_Menu* screen::create<QM_Menu>();
    QM_Menu() = default;
    void checkDailyReward();
    void openDailyReward(int z);
};
