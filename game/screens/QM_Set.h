#pragma once
#include <array>

#include "game/ui/QM_Screen.h"

// The settings: music and sound effects, each an on and an off choice, and a close button. A change
// takes effect at once and is saved; the Back key leaves for the main menu from whatever screen the
// dialog is on.
class QM_Set : public QM_ScreenOf<QM_Set> {
  public:
    const char* typeName() const override { return "QM_Set"; }

    virtual bool initRes();
    // 0 music on, 1 sound on, 2 music off, 3 sound off: the pressed button's tag − 200.
    void setPress(int choice);
    void setBack();

    bool onTouchBegan(const kite::Touch& touch) override;
    void onTouchEnded(const kite::Touch& touch) override;
    void onTouchCancelled(const kite::Touch& touch) override;
    void onKeyBack() override;
    void onKeyMenu() override;

    static constexpr int kPriority = -129;
    static constexpr int kCloseTag = 100;
    static constexpr int kFirstChoiceTag = 200;  // + choice: the four switch buttons
    static constexpr int kFirstChosenTag = 210;  // + choice: the picture of the choice in force

  protected:
    const char* exitText() const override { return "exit"; }

  private:
    friend QM_Set* screen::create<QM_Set>();
    QM_Set() = default;
    void showSwitches();
};

// One switch's four pieces. While it is on, its on choice shows as chosen and its off choice as a
// button; while it is off, the other way round.
struct SwitchView {
    int onButton, offButton, onChosen, offChosen;
};
constexpr std::array<SwitchView, 2> SET_SWITCHES{{
    {200, 202, 210, 212},  // music
    {201, 203, 211, 213},  // sound effects
}};
