#pragma once
#include <array>

#include "engine/base/Geometry.h"
#include "game/ui/QM_Screen.h"
#include "game/ui/Strings.h"

namespace kite {
class Layer;
class Menu;
class Node;
}  // namespace kite

// Where dragons are bought with diamonds and the one that flies with the heroine is chosen. Three
// of the four cards show at a time, on one of two pages.
class QM_Dragon : public QM_ScreenOf<QM_Dragon> {
  public:
    const char* typeName() const override { return "QM_Dragon"; }

    virtual bool initRes();
    // Builds the four cards on the card layer and shows the current page.
    void creatMenu();
    void makePage(kite::Node* sender);
    void dealBuy(kite::Node* sender);
    void makeDragon(kite::Node* sender);
    void makeClose(kite::Node* sender);
    // Opens the tip of short diamonds when k is 1.
    void makeTs(int k);
    void addBuyGold(kite::Node* sender);
    void refrushGold(kite::Node* sender);

    bool onTouchBegan(const kite::Touch&) override { return true; }
    void onKeyBack() override {}  // the way back is the close button
    void onExit() override;

    int page = 0;
    kite::Layer* cardLayer = nullptr;

    // On the screen.
    static constexpr int kPanelTag = 1;
    static constexpr int kCloseTag = 10;
    static constexpr int kGoldPlusTag = 10;
    static constexpr int kDiamondPlusTag = 11;
    static constexpr int kLeftArrowTag = 100;
    static constexpr int kRightArrowTag = 101;
    static constexpr int kGoldTag = 500;
    static constexpr int kDiamondTag = 600;
    // On the card layer: card 200 + dragon.
    static constexpr int kCardTag = 200;
    // On a card.
    static constexpr int kPictureTag = 1;
    static constexpr int kSkillTag = 200;
    static constexpr int kChooseTag = 100;  // + dragon
    static constexpr int kBuyTag = 10;      // + dragon
    static constexpr int kLockTag = 10;
    static constexpr int kPriceTag = 10;
    static constexpr int kInUseTag = 11;

    static constexpr int kCardsShown = 3;
    static constexpr float kCardX = 78;
    static constexpr float kCardStep = 310;

  protected:
    const char* exitText() const override { return "QM_Dragon"; }

  private:
    friend QM_Dragon* screen::create<QM_Dragon>();
    QM_Dragon() = default;
    kite::Menu* addBTN(const char* frame, kite::Node* parent, kite::Vec2 position, kite::Vec2 anchor,
                       void (QM_Dragon::*callback)(kite::Node*), bool visible, int z, int tag);
    void addCard(int dragon);
    void showPage();
    void rebuildCards();
    void showBalances();
    kite::Size winSize;
};

// The special shot each dragon gives the heroine, as its card tells it.
inline constexpr std::array DRAGON_SKILL{strings::Text::skillFireball, strings::Text::skillFreeze,
                                         strings::Text::skillLightning, strings::Text::skillBlackHole};
