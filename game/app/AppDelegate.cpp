#include "game/app/AppDelegate.h"

#include "engine/core/Director.h"
#include "engine/core/MainThreadQueue.h"
#include "game/screens/QM_Menu.h"
#include "game/state/QM_App.h"

bool AppDelegate::onLaunch() {
    kite::Director& d = kite::Director::shared();
    kite::MainThreadQueue::shared().setMainThread(std::this_thread::get_id());
    d.setDesignResolution({1067, 640});  // shown whole, letterboxed where the aspect differs
    d.files().setSearchPaths({"hd"});
    QM_App::share();
    d.start(QM_Menu::scene());
    return true;
}

// Audio keeps playing in the background: only the frame loop stops.
void AppDelegate::onBackground() {
    kite::Director::shared().stopAnimation();
}
void AppDelegate::onForeground() {
    kite::Director& d = kite::Director::shared();
    d.startAnimation();
    d.notifications().post(kForegroundNote);
}
