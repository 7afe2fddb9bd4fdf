#pragma once
#include <array>
#include <functional>

#include "engine/base/Geometry.h"
#include "game/ui/Notifications.h"
#include "game/ui/QM_Screen.h"

// One page of the tutorial over the screen that shows it. Everything below is dimmed and cannot be
// touched until the player touches once; then the tutorial moves on a page (saved at once, so a
// closed app resumes at the page it was on), the screen below is told, and the overlay empties
// itself. Its page, place and notice all follow from the tutorial counter.
class QM_Teach : public QM_ScreenOf<QM_Teach> {
  public:
    const char* typeName() const override { return "QM_Teach"; }

    virtual bool initRes();

    bool onTouchBegan(const kite::Touch&) override { return true; }  // modal: one touch reads the page
    void onTouchEnded(const kite::Touch& touch) override;

    // Run once the page is read and the screen below has heard of it.
    std::function<void()> afterRead;

    // Before the screens' menus (−128) and the dialogs below it.
    static constexpr int kPriority = -133;
    static constexpr int kPageTag = 2;
    static constexpr int kGoOnTag = 3;  // "Tap to continue"
    // Pages 0 and 1 are shown by the first battle, 2 to 5 by the result screens after it.
    static constexpr int kFirstResultPage = 2;
    static constexpr int kPageCount = 6;

  protected:
    const char* exitText() const override { return "QM_Teach::onExit()"; }

  private:
    friend QM_Teach* screen::create<QM_Teach>();
    QM_Teach() = default;
};

// A page: where its bottom-left corner goes, and what its touch tells the screen below (nothing
// when null).
struct TeachPage {
    kite::Vec2 corner;
    const char* posts;
};

// By the tutorial counter. Pages 0 and 2 are followed by another page on the same screen.
constexpr std::array<TeachPage, QM_Teach::kPageCount> TEACH_PAGES{{
    {{80, 180}, note::kNextTeachPage},
    {{30, 330}, note::kReGame},
    {{50, 220}, note::kNextTeachPage},
    {{22, 330}, note::kMeiZiCallback},
    {{22, 330}, note::kZhenRCallback},
    {{22, 330}, nullptr},
}};
