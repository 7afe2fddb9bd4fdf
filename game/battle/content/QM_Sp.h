#pragma once
#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"
#include "game/battle/content/Kinds.h"

namespace kite {
class Animation;
}
class QM_Game;

// Every enemy, both bosses and the heroine's pets. Kinds: 100-109 regular, 120-125 special,
// 200 and 201 bosses, 20 + index pets.
class QM_Sp : public kite::Sprite {
  public:
    static QM_Sp* createNode(QM_Game* game, const char* frame, int kind, bool flag);
    const char* typeName() const override { return "QM_Sp"; }
    virtual bool initSp(QM_Game* game, const char* frame, int kind, bool flag);

    void updateSp(float dt);
    void addHitEfx(int k);
    // The hidden life bar, centred on the enemy at height y of its own picture (0: its bottom edge);
    // it shows once the enemy is hurt.
    void addLifeBar(float y);
    void act_over(kite::Node* node);
    kite::Animation* loadAct(const char* prefix, int count, float delay);
    void onExit() override;
    // Out of the battle at once and for nothing: no count, no drop, no explosion.
    void leave();
    // The end of a flight: an enemy wholly out of sight leaves (a boss never), one within sight stays.
    void flightOver();
    // One step of the drift of the bosses and kind 123, up or down, turning at the field's edges and
    // now and then at random.
    void drift();

    bool isRegular() const { return kind >= enemy_kind::kFirstRegular && kind <= enemy_kind::kLastRegular; }
    bool isSpecial() const { return kind >= enemy_kind::kHalting && kind < enemy_kind::kBoss0; }
    bool isBoss() const { return kind >= enemy_kind::kBoss0; }

    QM_Game* game = nullptr;  // not owned: the battle that made it
    int shotCount = 0;
    int kind = 0;
    int maxLife = 0;
    int life = 0;
    int chilled = 0;
    int spotIndex = 0;
    int held = 0;
    int waveId = -1;
    int bobTick = 0;
    bool bobDown = false;
    int bobRoll = 0;
    bool moving = false;
    kite::Rect hitRect;
    int lastHitSerial = -1;

    static constexpr int kLifeFrameTag = 1;
    static constexpr int kLifeBarTag = 2;
    static constexpr int kFogTag = 111;

  private:
    QM_Sp() = default;
    void showLifeBar();
};
