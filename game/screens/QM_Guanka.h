#pragma once
#include "game/ui/QM_Screen.h"

// The level map: twenty levels on a dragged map, each with its briefing and the start into the battle.
class QM_Guanka : public QM_ScreenOf<QM_Guanka> {
  public:
    const char* typeName() const override { return "QM_Guanka"; }

    virtual bool initRes();

  protected:
    const char* exitText() const override { return "QM_Guanka"; }

  private:
    friend QM_Guanka* screen::create<QM_Guanka>();
    QM_Guanka() = default;
};
