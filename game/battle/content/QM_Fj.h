#pragma once
#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

namespace kite {
class Animation;
}

// The heroine on her dragon: her power-up timers, shield, sprint trail and after-hit blinking.
class QM_Fj : public kite::Sprite {
  public:
    static QM_Fj* createNode(const char* frame, int kind);
    const char* typeName() const override { return "QM_Fj"; }
    virtual bool initFj(const char* frame, int kind);

    void updateSp(float dt);
    void hitOverWD();
    void tempFun2();  // double shot on
    void tempFun3();  // magnet on: the rings pulse, and the battle's xxx_over / xxx_over_ex restore them
    kite::Animation* loadAct(const char* prefix, int count, float delay);
    void onExit() override;

    kite::Rect hitRect;
    bool doubleShot = false;
    int doubleShotTick = 0;
    bool magnetOn = false;
    int magnetTick = 0;

    static constexpr int kMagnetInnerTag = 100;
    static constexpr int kMagnetOuterTag = 101;
    static constexpr float kMagnetInnerScale = 1.0f, kMagnetOuterScale = 1.5f;  // their full size
    static constexpr int kDeadTag = 200;
    static constexpr int kTrailTags[3] = {10, 20, 30};
    static constexpr int kShieldTag = 2000;
    static constexpr int kBlinkActionTag = 100;

  private:
    QM_Fj() = default;
};
