#pragma once
#include "engine/scene/Sprite.h"

namespace kite {
class Animation;
}

// Every projectile: the main shot (kinds 0-39, the weapon level), the dragons' special shots
// (100-103), enemy bullets (400-404) and rockets (500). Bullets fly by move actions and are hidden
// when their flight ends; the frame update's clean-up discards hidden ones.
class QM_Bullet : public kite::Sprite {
  public:
    static QM_Bullet* createNode(const char* frame, int kind);
    const char* typeName() const override { return "QM_Bullet"; }
    virtual bool initBullet(const char* frame, int kind);
    kite::Animation* loadAct(const char* prefix, int count, float delay);

    int kind = 0;
    int damage = 0;
    int value = 0;
    int level = 0;
    int serial = -1;

  private:
    QM_Bullet() = default;
};
