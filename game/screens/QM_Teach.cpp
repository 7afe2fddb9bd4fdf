#include "game/screens/QM_Teach.h"

#include <cstdio>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"
#include "game/ui/Strings.h"

namespace {

constexpr kite::Rgba kDimmer{0, 0, 0, 120};
constexpr float kPageScale = 2.0f;
constexpr kite::Rgb kGoOn{255, 255, 255};

bool isPage(int index) {
    return index >= 0 && index < QM_Teach::kPageCount;
}

}  // namespace

bool QM_Teach::initRes() {
    if (!initLayer()) return false;
    QM_App* app = QM_App::share();
    if (!isPage(app->teachIndex)) {
        kite::warn("QM_Teach: the tutorial has no page %d", app->teachIndex);
        return false;
    }
    setKeypadEnabled(true);  // the keys reach the overlay and do nothing here
    setTouchEnabled(true, kPriority, true);

    const kite::Size win = kite::Director::shared().winSize();
    addChild(kite::ColorLayer::create(kDimmer, win), 0);
    app->addImage(this, "mz_role0.png", {win.width, 0}, {1, 0}, 1, kite::Node::kNoTag, false);
    char frame[32];
    std::snprintf(frame, sizeof frame, "g_teach%d.png", app->teachIndex);
    app->addImage_ex(this, frame, TEACH_PAGES[app->teachIndex].corner, {0, 0}, 2, kPageTag, false,
                     kPageScale);
    // Any touch reads the page; the player is told so.
    app->addString(this, strings::text(strings::Text::tapToContinue), 28, kGoOn, {win.width / 2, 24},
                   {0.5f, 0}, 3, kGoOnTag);
    return true;
}

// The counter moves on and is saved before the screen below hears of it, so a screen that shows
// the next page at once finds the counter there, and a screen change leaves the step stored.
void QM_Teach::onTouchEnded(const kite::Touch&) {
    QM_App* app = QM_App::share();
    const char* posts = nullptr;
    if (isPage(app->teachIndex)) {
        posts = TEACH_PAGES[app->teachIndex].posts;
        app->teachIndex += 1;
        app->saveField(saved::Field::teachIndex);
    }
    onExit();  // the emptied overlay stays on its screen until that screen goes
    if (posts) kite::Director::shared().notifications().post(posts);
    if (auto then = std::exchange(afterRead, nullptr)) then();
}
