#include "game/screens/QM_Dragon.h"

bool QM_Dragon::initRes() {
    return initLayer();
}
