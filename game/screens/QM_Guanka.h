#pragma once
#include <array>

#include "engine/base/Geometry.h"
#include "game/state/Mission.h"
#include "game/ui/QM_Screen.h"

namespace kite {
class ColorLayer;
class Menu;
class Node;
class Sprite;
}  // namespace kite

// Where each level sits on the map: columns 240 points apart, two rows 250 apart.
struct LevelCell {
    int column;
    int row;
};
constexpr std::array<LevelCell, kCampaignLevels> LEVEL_GRID{{
    {0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 1}, {3, 0},  {4, 0},  {4, 1},  {5, 1},  {6, 1},
    {6, 0}, {7, 0}, {8, 0}, {8, 1}, {9, 1}, {10, 1}, {10, 0}, {11, 0}, {11, 1}, {12, 1},
}};

// The dotted path between the levels: (x, distance from the top of the window).
constexpr std::array<kite::Vec2, 12> GK_PATH_ACROSS{{
    {246, 168},
    {486, 422},
    {724, 422},
    {966, 168},
    {1206, 422},
    {1440, 422},
    {1685, 168},
    {1926, 168},
    {2166, 422},
    {2406, 422},
    {2648, 168},
    {2888, 422},
}};
constexpr std::array<float, 7> GK_PATH_DOWN_X{378, 860, 1104, 1580, 2060, 2542, 2786};
constexpr float kPathDownFromTop = 284;

// The level map: twenty levels on a map the player drags sideways, each with its briefing and the
// start into the battle.
class QM_Guanka : public QM_ScreenOf<QM_Guanka> {
  public:
    const char* typeName() const override { return "QM_Guanka"; }

    virtual bool initRes();
    void gkPress(kite::Node* sender);
    void gkPress_game(kite::Node* sender);
    void gkPress_back(kite::Node* sender);
    void gkBack(kite::Node* sender);

    using Handler = void (QM_Guanka::*)(kite::Node*);
    // Buttons from an image file, just before the screen's own touches.
    kite::Menu* addBTN(const char* file, kite::Node* parent, kite::Vec2 position, kite::Vec2 anchor,
                       Handler callback, bool visible, int z, int tag);
    // Buttons from an atlas frame.
    kite::Menu* addBTN_ex(const char* frame, kite::Node* parent, kite::Vec2 position, kite::Vec2 anchor,
                          Handler callback, bool visible, int z, int tag);

    bool onTouchBegan(const kite::Touch& touch) override;
    void onTouchMoved(const kite::Touch& touch) override;
    void onKeyBack() override;
    void onKeyMenu() override;

    kite::Sprite* mapStrip = nullptr;
    kite::ColorLayer* briefing = nullptr;
    int touchStartX = 0;
    int mapStartX = 0;
    // The level buttons by level index. The level numbers share tag 10 with level 11's button, so
    // the buttons are kept here rather than looked up by tag.
    std::array<kite::Menu*, kCampaignLevels> levelButtons{};
    kite::Menu* backButton = nullptr;

    // The map is three tiles of 1136 points: it slides from 0 to −2272.
    static constexpr float kTileWidth = 1136;
    static constexpr float kMapLeftmost = -2 * kTileWidth;
    static constexpr int kPathAcrossTag = 1000;
    static constexpr int kPathDownTag = 1001;
    static constexpr int kLevelNumberTag = 10;
    static constexpr int kLockTag = 100;       // + level index
    static constexpr int kCompletedTag = 200;  // + level index
    static constexpr int kBackTag = 50;
    static constexpr int kBriefingZ = 10000;
    // In the briefing panel.
    static constexpr int kPanelTag = 1;
    static constexpr int kCloseTag = 200;
    static constexpr int kStartTag = 201;
    static constexpr int kTargetTag = 500;
    static constexpr int kTargetTextTag = 100;  // the two captions and the count
    static constexpr float kBossScale = 0.6f;

  protected:
    const char* exitText() const override { return "exit"; }

  private:
    friend QM_Guanka* screen::create<QM_Guanka>();
    QM_Guanka() = default;
    void addLevel(int index);
    void fillBriefing();
    void setLevelTouches(bool on);
};
