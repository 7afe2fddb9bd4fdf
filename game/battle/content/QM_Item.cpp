#include "game/battle/content/QM_Item.h"

QM_Item* QM_Item::createNode(const char* frame, int kind) {
    auto* item = new QM_Item();
    return kite::autoreleasedIf(item, item->initSp(frame, kind));
}

bool QM_Item::initSp(const char* frame, int kind_) {
    if (!initWithFrameName(frame)) return false;
    kind = kind_;
    attracted = false;
    return true;
}
