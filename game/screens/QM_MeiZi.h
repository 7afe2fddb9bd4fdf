#pragma once
#include "game/ui/QM_Screen.h"

// The hub between battles: the heroine, her weapon, bombs, life slots, the chosen dragon, balances, and the
// ways on.
class QM_MeiZi : public QM_ScreenOf<QM_MeiZi> {
  public:
    const char* typeName() const override { return "QM_MeiZi:exit"; }

    virtual bool initRes();

  protected:
    const char* exitText() const override { return "QM_MeiZi:exit"; }

  private:
    friend QM_MeiZi* screen::create<QM_MeiZi>();
    QM_MeiZi() = default;
};
