/*
 * Builds a modal dialog from a table of pictures and buttons, then turns touches into changes of
 * the shared record. On release, a button's tag becomes a choice number; setPress updates and
 * saves the matching switch, and showSwitches brings the display in line with the record. The
 * pieces for both states are added at the start, so a change only flips visibility. The tags in
 * the layout table, the touch lists and SET_SWITCHES therefore have to agree.
 */
#include "game/screens/QM_Set.h"

#include <cassert>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "game/app/ScreenFlow.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"
#include "game/ui/QM_Bsp.h"

using kite::Vec2;

namespace {

// Pressable entries become QM_Bsp nodes that touches find by tag; the other two are images that
// differ only in how they are placed.
enum class Kind { Picture, Pressable, Title };

struct SetElement {
    const char* frame;
    Vec2 offset;  // from the base point; the title is centred on the window instead
    int z;
    // Needed only by pieces looked up later, for a touch or a change of visibility.
    int tag;
    Kind kind;
};

constexpr int kNoTag = kite::Node::kNoTag;

// Over the dimmer, in the order they are added.
constexpr std::array SET_LAYOUT{
    SetElement{"set_ui0.png", {0, 0}, 1, kNoTag, Kind::Picture},
    SetElement{"ui_close.png", {488, 8}, 2, QM_Set::kCloseTag, Kind::Pressable},
    SetElement{"set_ui1.png", {0, -10}, 2, kNoTag, Kind::Title},
    SetElement{"set_ui3.png", {70, -94}, 1, kNoTag, Kind::Picture},
    SetElement{"set_ui2.png", {70, -216}, 1, kNoTag, Kind::Picture},
    SetElement{"set_ui4.png", {214, -116}, 2, 200, Kind::Pressable},
    SetElement{"set_ui4.png", {214, -228}, 2, 201, Kind::Pressable},
    SetElement{"set_ui5.png", {370, -116}, 2, 202, Kind::Pressable},
    SetElement{"set_ui5.png", {370, -228}, 2, 203, Kind::Pressable},
    SetElement{"set_ui6.png", {214, -116}, 2, 210, Kind::Picture},
    SetElement{"set_ui6.png", {214, -228}, 2, 211, Kind::Picture},
    SetElement{"set_ui7.png", {370, -116}, 2, 212, Kind::Picture},
    SetElement{"set_ui7.png", {370, -228}, 2, 213, Kind::Picture},
};

constexpr const char* kMenuMusic = "sound/game_bg0.wav";

// A missing node is skipped, since a button that could not be created was never added.
void show(kite::Node* dialog, int tag, bool visible) {
    if (kite::Node* n = dialog->childByTag(tag)) n->setVisible(visible);
}

}  // namespace

bool QM_Set::initRes() {
    if (!initLayer()) return false;
    setKeypadEnabled(true);
    setTouchEnabled(true, kPriority, true);

    QM_App* app = QM_App::share();
    const kite::Size win = kite::Director::shared().winSize();
    // The casts drop the fraction: a window 855 wide gives 427.5 - 272 = 155.5, so x becomes 155.
    const Vec2 base{static_cast<float>(static_cast<int>(win.width / 2 - 272)),
                    static_cast<float>(static_cast<int>(win.height / 2 + 185))};

    // The dimmer takes z 0, beneath the table's entries at 1 and 2.
    addChild(kite::ColorLayer::create({0, 0, 0, 200}, win), 0);
    for (const SetElement& e : SET_LAYOUT) {
        switch (e.kind) {
            case Kind::Picture:
                app->addImage(this, e.frame, base + e.offset, {0, 1}, e.z, e.tag, false);
                break;
            case Kind::Title:
                // Only the y offset counts here; an x given in the table would be ignored.
                app->addImage(this, e.frame, {win.width / 2, base.y + e.offset.y}, {0.5f, 1}, e.z, e.tag,
                              false);
                break;
            case Kind::Pressable:
                if (QM_Bsp* b = QM_Bsp::createNode(e.frame)) {
                    b->setAnchorPoint({0, 1});
                    b->setPosition(base + e.offset);
                    addChild(b, e.z, e.tag);
                }
                break;
        }
    }
    // Each choice's button and chosen picture share one spot, so one of the two must be hidden
    // before the dialog is first drawn.
    showSwitches();
    return true;
}

void QM_Set::showSwitches() {
    const QM_App* app = QM_App::share();
    // The order must match the rows of SET_SWITCHES: music, then sound effects.
    const bool on[] = {app->musicOn, app->soundOn};
    for (size_t i = 0; i < SET_SWITCHES.size(); ++i) {
        const SwitchView& v = SET_SWITCHES[i];
        show(this, v.onChosen, on[i]);
        show(this, v.offButton, on[i]);
        show(this, v.onButton, !on[i]);
        show(this, v.offChosen, !on[i]);
    }
}

bool QM_Set::onTouchBegan(const kite::Touch& touch) {
    // The same five tags go to began, ended and cancelled, so a new button must join all three
    // lists.
    bsp_touch::began(this, {kCloseTag, 200, 201, 202, 203}, touch.location);
    return true;  // modal: nothing under the dialog is touched
}

void QM_Set::onTouchEnded(const kite::Touch& touch) {
    // Tag 202, for example, becomes choice 2, music off.
    bsp_touch::ended(this, {kCloseTag, 200, 201, 202, 203}, touch.location, [this](int tag) {
        // Closing empties the dialog, so no button after it is found.
        if (tag == kCloseTag)
            setBack();
        else
            setPress(tag - kFirstChoiceTag);
    });
}

void QM_Set::onTouchCancelled(const kite::Touch&) {
    bsp_touch::cancelled(this, {kCloseTag, 200, 201, 202, 203});
}

// The click comes before the change: switching sound off still clicks, switching it on is silent.
void QM_Set::setPress(int choice) {
    assert(choice >= 0 && choice <= 3 && "a settings choice is a switch button's tag − 200");
    QM_App* app = QM_App::share();
    app->tw_playEffect("click.wav");
    kite::Audio& audio = kite::Director::shared().audio();
    switch (choice) {
        case 0:
            // Leaving here keeps music that is already playing from being started again.
            if (app->musicOn) break;
            app->musicOn = true;
            audio.playMusic(kMenuMusic, true);
            app->saveField(saved::Field::musicOn);
            break;
        case 2:
            if (!app->musicOn) break;
            app->musicOn = false;
            app->saveField(saved::Field::musicOn);
            audio.stopMusic(true);
            break;
        // Choice 1 gives true and 3 gives false. Nothing has to be started or stopped, so
        // repeating the current choice merely saves it again.
        case 1:
        case 3:
            app->soundOn = choice == 1;
            app->saveField(saved::Field::soundOn);
            break;
    }
    // Runs after an early break too, and reads the record, so the pieces match the state in force.
    showSwitches();
}

// Each switch was saved when it was pressed, so closing has nothing to store.
void QM_Set::setBack() {
    QM_App::share()->tw_playEffect("click.wav");
    onExit();  // the emptied layer stays on the screen below until that screen goes
}

// Unlike the close button, which empties this layer, the key goes through the screen flow.
void QM_Set::onKeyBack() {
    kite::log("Android- KeyBackClicked!");
    flow::follow(flow::Trigger::setBack);
}

void QM_Set::onKeyMenu() {
    kite::log("Android- keyMenuClicked!");
}
