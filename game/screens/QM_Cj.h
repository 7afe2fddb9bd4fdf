#pragma once
#include "engine/base/Geometry.h"
#include "engine/scene/ScrollView.h"
#include "game/ui/QM_Screen.h"

namespace kite {
class ColorLayer;
class Menu;
class Node;
class Sprite;
}  // namespace kite

// The achievements: all 37 in a list the player scrolls, each row with its picture and, beside it,
// a claim button (reached), the collected mark (claimed) or an info button (not reached yet). A
// claim pays its gold once, through a panel that shows the reward; info shows the reward and how far
// the player has come. The list opens at the first row with a claim, else at the top. Back returns
// to the character screen when it opened the list, else to the main menu.
class QM_Cj : public QM_ScreenOf<QM_Cj>, public kite::ScrollViewDelegate {
  public:
    const char* typeName() const override { return "QM_Cj"; }

    virtual bool initRes();
    void cjGetYes(kite::Node* sender);
    void cjInfo(kite::Node* sender);
    void cjTsGet(kite::Node* sender);
    void cjTsClose(kite::Node* sender);
    void cjBack(kite::Node* sender);
    void updateGame(float dt);

    using Handler = void (QM_Cj::*)(kite::Node*);
    // Buttons from an image file.
    kite::Menu* addBTN(const char* file, kite::Node* parent, kite::Vec2 position, kite::Vec2 anchor,
                       Handler callback, bool visible, int z, int tag);
    // Buttons from an atlas frame.
    kite::Menu* addBTN_ex(const char* frame, kite::Node* parent, kite::Vec2 position, kite::Vec2 anchor,
                          Handler callback, bool visible, int z, int tag);

    void scrollViewDidScroll(kite::ScrollView*) override {}
    void onEntryDone() override;
    // The buttons and the list take their touches first; whatever reaches the screen stops here.
    bool onTouchBegan(const kite::Touch&) override { return true; }
    void onKeyBack() override;
    void onKeyMenu() override;

    kite::Size winSize;
    kite::Sprite* background = nullptr;
    kite::ScrollView* listScroll = nullptr;
    kite::Sprite* moreAboveMark = nullptr;
    kite::Sprite* moreBelowMark = nullptr;
    kite::Node* listLayer = nullptr;
    int claimIndex = 0;
    bool backToMeiZi = false;
    kite::ColorLayer* popupLayer = nullptr;
    bool popupOpen = false;

    // 37 rows of 92 points, row 0 at the top.
    static constexpr float kRowHeight = 92;
    static constexpr float kListHeight = 3404;
    static constexpr float kViewHeight = 640;
    static constexpr float kFirstRowsOffset = kViewHeight - kListHeight;
    // Row i's children carry these tags + i.
    static constexpr int kPictureTag = 100;
    static constexpr int kInfoTag = 200;
    static constexpr int kClaimTag = 300;
    static constexpr int kCollectedTag = 1000;
    static constexpr int kBackTag = 20;
    static constexpr int kPopupZ = 2000;
    // On the panel picture.
    static constexpr int kConfirmTag = 1;
    static constexpr int kCloseTag = 2;
    static constexpr int kAmountTag = 2;
    static constexpr int kProgressTag = 3;

    // The centre line of row i in the list.
    static constexpr float rowY(int i) { return kListHeight - kRowHeight / 2 - kRowHeight * i; }
    // The list's offset with row i at the top of the view, or as near as the list's end allows.
    static constexpr float offsetWithRowAtTop(int i) {
        const float y = kFirstRowsOffset + kRowHeight * static_cast<float>(i);
        return y > 0 ? 0 : y;
    }

  protected:
    const char* exitText() const override { return "exit"; }

  private:
    friend QM_Cj* screen::create<QM_Cj>();
    QM_Cj() = default;
    void addRow(int i);
    void openPanel(const char* heading, float headingFromTop, bool claim);
    void closePanel();
};
