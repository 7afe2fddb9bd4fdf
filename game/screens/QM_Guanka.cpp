#include "game/screens/QM_Guanka.h"

bool QM_Guanka::initRes() {
    return initLayer();
}
