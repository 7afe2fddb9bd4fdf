/*
 * Creates item sprites from an atlas frame, autoreleased for the caller, or returns null when the
 * frame cannot be set.
 */
#include "game/battle/content/QM_Item.h"

QM_Item* QM_Item::createNode(const char* frame, int kind) {
    auto* item = new QM_Item();
    if (!item->initSp(frame, kind)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool QM_Item::initSp(const char* frame, int kind_) {
    if (!initWithFrameName(frame)) return false;
    kind = kind_;
    attracted = false;
    return true;
}
