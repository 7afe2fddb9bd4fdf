#pragma once
#include "engine/scene/Sprite.h"

// A dropped item drifting across the field: coins, gems, the magnet, the double shot, the sprint.
// Its flight carries kFlightTag, so the magnet can stop exactly that action.
class QM_Item : public kite::Sprite {
  public:
    static QM_Item* createNode(const char* frame, int kind);
    const char* typeName() const override { return "QM_Item"; }
    virtual bool initSp(const char* frame, int kind);

    int kind = 0;
    bool attracted = false;  // caught by the magnet: it homes in on the heroine from now on

    static constexpr int kFlightTag = 4321;

  private:
    QM_Item() = default;
};
