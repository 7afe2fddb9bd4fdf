/*
 * Plays the game at random, one step per frame, and asks for a stop at the first broken rule. Each
 * beforeFrame call first judges the frame just played, then notes which screens and dialogs are
 * showing, then moves the gesture on: a finger already down takes a step or lifts, a pause counts
 * down, or a new gesture is drawn. Buttons to aim at come from walking the scene tree and keeping
 * those of the deepest screen. finish judges the last frame, prints the tally and gives 0 or 1.
 */
#include "hosts/desktop/drive/Monkey.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuButton.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "game/battle/QM_Game.h"
#include "game/ui/QM_Bsp.h"
#include "game/ui/QM_Screen.h"

namespace host {
namespace {

// The hand's habits, in percent of its gestures: Back, Menu, a tap on a button it sees, a tap
// anywhere; the rest are drags.
struct Habits {
    int back, menu, buttonTap, anywhereTap;
};
// With a roll of 0 to 99, 0-7 is Back, 8-10 Menu, 11-65 a tap on a button, 66-79 a tap anywhere
// and 80-99 a drag.
constexpr Habits AT_THE_SCREENS{8, 3, 55, 14};
// A battle is mostly flown: Back and the pause menu's buttons would leave nearly every one before
// it ends, and the result screen and what it leads to would hardly be seen.
constexpr Habits IN_BATTLE{1, 1, 4, 4};
constexpr int kDragFromButtonShare = 30;
// Frames between gestures, a tap's hold and a drag's length.
constexpr int kMaxPause = 30, kMaxHold = 6, kMinDrag = 4, kMaxDrag = 60;

// The nearest screen or dialog at or above node, and how deep it sits.
const QM_Screen* ownerOf(const kite::Node& node, int& depth) {
    // depth counts from the owner up to the root, the owner included: a screen directly under a
    // root scene has 2, a dialog directly in that screen 3. With no owner it stays 0.
    depth = 0;
    const QM_Screen* owner = nullptr;
    for (const kite::Node* n = &node; n; n = n->parent()) {
        if (!owner) owner = dynamic_cast<const QM_Screen*>(n);
        if (owner) ++depth;
    }
    return owner;
}

// A button the finger can press: drawn, enabled and in an enabled menu, or a dialog's pressable sprite.
bool pressable(const kite::Node& node) {
    if (const auto* button = dynamic_cast<const kite::MenuButton*>(&node)) {
        const auto* menu = dynamic_cast<const kite::Menu*>(button->parent());
        return button->isEnabled() && (!menu || menu->isEnabled());
    }
    return dynamic_cast<const QM_Bsp*>(&node) != nullptr;
}

// Where node shows on the screen, cut by every clipping ancestor; empty when it shows nowhere.
kite::Rect shownBox(const kite::Node& node) {
    const kite::Size size = node.contentSize();
    kite::Rect box = node.nodeToWorld().apply(kite::Rect{0, 0, size.width, size.height});
    const kite::Size win = kite::Director::shared().winSize();
    auto cut = [&box](const kite::Rect& by) {
        const float x0 = std::max(box.minX(), by.minX()), y0 = std::max(box.minY(), by.minY());
        const float x1 = std::min(box.maxX(), by.maxX()), y1 = std::min(box.maxY(), by.maxY());
        // Cuts that do not overlap leave an empty box, and further cuts cannot widen it. A box
        // from x 300 to 500 in a window 480 wide keeps 300 to 480.
        box = x1 > x0 && y1 > y0 ? kite::Rect{x0, y0, x1 - x0, y1 - y0} : kite::Rect{};
    };
    cut({0, 0, win.width, win.height});
    for (const kite::Node* n = node.parent(); n; n = n->parent())
        if (const auto* view = dynamic_cast<const kite::ScrollView*>(n))
            cut(view->nodeToWorld().apply(kite::Rect{0, 0, view->viewSize().width, view->viewSize().height}));
    return box;
}

void collect(const kite::Node& node, std::vector<std::pair<const kite::Node*, kite::Rect>>& found) {
    if (!node.isVisible()) return;
    if (pressable(node)) {
        const kite::Rect box = shownBox(node);
        if (box.size.width > 0 && box.size.height > 0) found.push_back({&node, box});
    }
    for (const kite::Node* child : node.children()) collect(*child, found);
}

bool inBattle() {
    const kite::Scene* scene = kite::Director::shared().runningScene();
    if (!scene) return false;
    for (const kite::Node* child : scene->children())
        if (dynamic_cast<const QM_Game*>(child)) return true;
    return false;
}

}  // namespace

// Two passes: the first finds the deepest owner among pressable nodes, the second keeps the boxes
// with that owner. A dialog inside a screen thus hides that screen's own buttons, but a dialog
// with no pressable node cannot win. On equal depth the first one found stays. Nodes without an
// owner are returned only when no node has one.
std::vector<kite::Rect> buttonsOnTop(const kite::Node& root) {
    std::vector<std::pair<const kite::Node*, kite::Rect>> found;
    collect(root, found);
    const QM_Screen* top = nullptr;
    int topDepth = -1;
    for (const auto& [node, box] : found) {
        int depth = 0;
        const QM_Screen* owner = ownerOf(*node, depth);
        if (owner && depth > topDepth) {
            top = owner;
            topDepth = depth;
        }
    }
    std::vector<kite::Rect> aimed;
    for (const auto& [node, box] : found) {
        int depth = 0;
        if (ownerOf(*node, depth) == top) aimed.push_back(box);
    }
    return aimed;
}

Monkey::Monkey(Settings settings, GameKeyTarget& keys, Print print, std::function<void()> stop)
    : settings_(settings),
      keys_(keys),
      print_(std::move(print)),
      stop_(std::move(stop)),
      rng_(settings.seed) {}

// Keys are served even after a broken rule, while the finger then makes no more gestures. Frame 0
// has nothing behind it to check.
void Monkey::beforeFrame(double seconds) {
    keys_.beforeFrame(seconds);
    if (broken_) return;
    if (frame_ > 0 && !check()) return;
    noteReached();
    act();
    ++frame_;
}

bool Monkey::check() {
    if (broken_) return false;
    broken_ = invariants_.afterFrame();
    if (!broken_) return true;
    // frame_ has already counted the frame being judged, so the first frame played is reported as
    // 1.
    brokenAt_ = frame_;
    if (fingerDown_) up();
    if (stop_) stop_();
    return false;
}

void Monkey::noteReached() {
    const kite::Scene* scene = kite::Director::shared().runningScene();
    if (!scene) return;
    for (const kite::Node* child : scene->children()) noteReached(*child, false);
}

// dialog is true once the walk has passed a QM_Screen, so a screen nested in another is listed as
// a dialog. Each type name is recorded once per list, with the frame of its first sight.
void Monkey::noteReached(const kite::Node& node, bool dialog) {
    if (!node.isVisible()) return;
    const bool screen = dynamic_cast<const QM_Screen*>(&node) != nullptr;
    // A dialog that closed itself stays attached, empty, until its screen goes.
    if (screen && node.isRunning() && (!dialog || !node.children().empty())) {
        std::vector<Reached>& list = dialog ? dialogs_ : screens_;
        if (std::none_of(list.begin(), list.end(),
                         [&](const Reached& r) { return r.name == node.typeName(); }))
            list.push_back({node.typeName(), frame_});
    }
    for (const kite::Node* child : node.children()) noteReached(*child, dialog || screen);
}

kite::Vec2 Monkey::anywhere() {
    const kite::Size win = kite::Director::shared().winSize();
    return {static_cast<float>(below(static_cast<int>(win.width))),
            static_cast<float>(below(static_cast<int>(win.height)))};
}

// The fraction runs from 0.25 to just under 0.75: a box 200 wide starting at x 100 gives x from
// 150 to 249.9.
kite::Vec2 Monkey::inside(const kite::Rect& box) {
    // Within the middle of the box, where the picture is most likely solid.
    const float x = box.minX() + box.size.width * (0.25f + 0.5f * static_cast<float>(below(1000)) / 1000.0f);
    const float y = box.minY() + box.size.height * (0.25f + 0.5f * static_cast<float>(below(1000)) / 1000.0f);
    return {x, y};
}

void Monkey::down(kite::Vec2 at) {
    fingerDown_ = true;
    at_ = at;
    kite::Director::shared().touches().began(at);
}

void Monkey::up() {
    fingerDown_ = false;
    kite::Director::shared().touches().ended(at_);
}

void Monkey::act() {
    if (fingerDown_) {
        // Dividing the way left by the steps left spreads a drag evenly and ends it at to_, as the
        // last step divides by 1: from 0 to 30 in 3 steps gives 10, 20, 30.
        if (stepsLeft_ > 0) {
            // One step of the way each frame.
            at_ = {at_.x + (to_.x - at_.x) / static_cast<float>(stepsLeft_),
                   at_.y + (to_.y - at_.y) / static_cast<float>(stepsLeft_)};
            // A tap has no way to go, so it sends one move, on its last step, instead of one every
            // frame.
            if (at_.x != to_.x || at_.y != to_.y || stepsLeft_ == 1)
                kite::Director::shared().touches().moved(at_);
            --stepsLeft_;
            return;
        }
        up();
        wait_ = 1 + below(kMaxPause);
        return;
    }
    if (wait_ > 0) {
        --wait_;
        return;
    }
    startGesture();
}

void Monkey::startGesture() {
    kite::Director& director = kite::Director::shared();
    const Habits habits = inBattle() ? IN_BATTLE : AT_THE_SCREENS;
    // One roll is compared with running sums of the habits, so the branches must stay in this
    // order.
    const int roll = below(100);
    if (roll < habits.back) {
        ++backs_;
        director.keys().back();
        wait_ = 1 + below(kMaxPause);
        return;
    }
    if (roll < habits.back + habits.menu) {
        ++menus_;
        director.keys().menu();
        wait_ = 1 + below(kMaxPause);
        return;
    }
    const kite::Scene* scene = director.runningScene();
    const std::vector<kite::Rect> aimed = scene ? buttonsOnTop(*scene) : std::vector<kite::Rect>{};
    // With no button in view the aim falls back to any point. The list is taken once, when the
    // gesture starts, so a drag does not follow a button that moves.
    auto aim = [&] {
        return aimed.empty() ? anywhere() : inside(aimed[below(static_cast<int>(aimed.size()))]);
    };
    if (roll < habits.back + habits.menu + habits.buttonTap + habits.anywhereTap) {
        ++taps_;
        const bool atButton = roll < habits.back + habits.menu + habits.buttonTap;
        const kite::Vec2 at = atButton ? aim() : anywhere();
        down(at);
        // A tap holds still: its way is where it began.
        to_ = at;
        stepsLeft_ = below(kMaxHold);
        return;
    }
    ++drags_;
    down(below(100) < kDragFromButtonShare ? aim() : anywhere());
    to_ = anywhere();
    stepsLeft_ = kMinDrag + below(kMaxDrag - kMinDrag);
}

int Monkey::finish() {
    // A second call prints nothing and repeats the same result.
    if (finished_) return broken_ ? 1 : 0;
    finished_ = true;
    // beforeFrame judges only the frame before it, so the last one played is still unjudged here.
    if (!broken_) check();
    if (fingerDown_) up();
    auto list = [](const std::vector<Reached>& reached) {
        std::string text;
        for (const Reached& r : reached)
            text += (text.empty() ? "" : ", ") + r.name + " (frame " + std::to_string(r.frame) + ")";
        return text.empty() ? std::string("none") : text;
    };
    const int64_t played = broken_ ? brokenAt_ : frame_;
    print_("monkey: seed " + std::to_string(settings_.seed) + ", " + std::to_string(played) + " frames: " +
           std::to_string(taps_) + " taps, " + std::to_string(drags_) + " drags, " + std::to_string(backs_) +
           " Back, " + std::to_string(menus_) + " Menu, " + std::to_string(exits_) + " exits asked");
    print_("monkey: screens reached: " + list(screens_));
    print_("monkey: dialogs reached: " + list(dialogs_));
    if (broken_) {
        print_("monkey: frame " + std::to_string(brokenAt_) + ": broken rule: " + broken_->rule + ": " +
               broken_->detail);
        return 1;
    }
    print_("monkey: every rule held");
    return 0;
}

}  // namespace host
