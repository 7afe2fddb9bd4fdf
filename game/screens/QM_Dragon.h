#pragma once
#include "game/ui/QM_Screen.h"

// Where dragons are bought with diamonds and the one that flies with the heroine is chosen.
class QM_Dragon : public QM_ScreenOf<QM_Dragon> {
  public:
    const char* typeName() const override { return "QM_Dragon"; }

    virtual bool initRes();

  protected:
    const char* exitText() const override { return "QM_Dragon"; }

  private:
    friend QM_Dragon* screen::create<QM_Dragon>();
    QM_Dragon() = default;
};
