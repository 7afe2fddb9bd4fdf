/*
 * Empties a screen as it leaves, logging the subclass's text first.
 */
#include "game/ui/QM_Screen.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"

void QM_Screen::onExit() {
    kite::log("%s", exitText());
    unscheduleAllSelectors();
    removeAllChildren(true);
    unregisterTouches();
    // Follows the children's removal: textures they still held would count as used.
    kite::Director::shared().textures().removeUnused();
    kite::Layer::onExit();
}
