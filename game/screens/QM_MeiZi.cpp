#include "game/screens/QM_MeiZi.h"

bool QM_MeiZi::initRes() {
    return initLayer();
}
