#pragma once
#include "engine/base/Geometry.h"
#include "game/ui/QM_Screen.h"

namespace kite {
class ColorLayer;
class Menu;
class Node;
class Sprite;
}  // namespace kite

// After every battle, won or lost: the coins it earned, the achievements it reached, and the way on
// to the level map or the heroine. The tutorial's later steps are shown here.
class QM_Result : public QM_ScreenOf<QM_Result> {
  public:
    const char* typeName() const override { return "QM_Result"; }

    virtual bool initRes();
    void resultMeiZi(kite::Node* sender);
    void resultZhenR(kite::Node* sender);
    void dealTeach4(kite::Node* sender);
    void dealTeach5(kite::Node* sender);
    kite::Menu* addBTN_ex(const char* frame, kite::Node* parent, kite::Vec2 position, kite::Vec2 anchor,
                          void (QM_Result::*callback)(kite::Node*), bool visible, int z, int tag);

    bool onTouchBegan(const kite::Touch&) override { return true; }
    void onExit() override;
    void onKeyBack() override;
    void onKeyMenu() override;

    kite::Size winSize;
    kite::Sprite* background = nullptr;
    // The achievement tip: built hidden, shown when this battle reached an achievement, once no
    // tutorial page is up. One held back by a page whose touch leaves the screen shows on the next
    // result, while its reward waits.
    kite::ColorLayer* tipLayer = nullptr;
    bool tipOpen = false;
    int newAchievements = 0;  // reached while this screen was built

    static constexpr int kCoinsTag = 22;
    static constexpr int kLevelsTag = 13;
    static constexpr int kHeroineTag = 14;
    static constexpr int kTipGoTag = 1;
    static constexpr int kTipCloseTag = 2;

  protected:
    const char* exitText() const override { return "exit"; }

  private:
    friend QM_Result* screen::create<QM_Result>();
    QM_Result() = default;
    void buildTip();
    void showTip();
    void showTipUnlessAPageIsUp();
    void closeTip(kite::Node* sender);
    void setResultButtonsEnabled(bool enabled);
    void openAchievements(kite::Node* sender);
    void showTeach();
    void addTeach();
    bool tipWanted = false;
    int pagesUp = 0;       // tutorial pages on this screen not yet read
    bool leaving = false;  // a button or a page has sent the player on
};
