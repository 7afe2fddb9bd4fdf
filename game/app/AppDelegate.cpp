#include "game/app/AppDelegate.h"

#include "engine/core/Director.h"
#include "engine/core/MainThreadQueue.h"
#include "game/screens/QM_Menu.h"
#include "game/state/QM_App.h"
#include "game/ui/Notifications.h"

bool AppDelegate::onLaunch() {
    kite::Director& d = kite::Director::shared();
    kite::MainThreadQueue::shared().setMainThread(std::this_thread::get_id());
    d.setDesignResolution({1067, 640});  // shown whole, letterboxed where the aspect differs
    d.files().setSearchPaths({"hd"});
    if (!d.frames().openPack()) return false;  // not the game's pack: nothing would show
    QM_App::share();
    d.start(QM_Menu::scene());
    return true;
}

// The engine's own handling restarts the frames and the music; the battle hears of the return.
void AppDelegate::onForeground() {
    kite::App::onForeground();
    kite::Director::shared().notifications().post(note::kForegroundNote);
}
