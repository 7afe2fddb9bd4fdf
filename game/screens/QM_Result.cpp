/*
 * Builds the after-battle screen in one pass of initRes: picture and buttons, a hidden tip, the
 * achievement count, a tutorial page if one is due, and last the decision about the tip. Pages
 * report back in two ways: by notifications, which bring the next page or act as a press on one of
 * the screen's buttons, and by afterRead, which counts them off. tipWanted, pagesUp and leaving
 * together decide whether the tip opens here or is saved for the next result.
 */
#include "game/screens/QM_Result.h"

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/app/ScreenFlow.h"
#include "game/screens/QM_Teach.h"
#include "game/state/Achievements.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/DialogZ.h"
#include "game/ui/Notifications.h"

using kite::Vec2;

namespace {

constexpr const char* kResultMusic = "sound/game_bg0.wav";
// Above the screen's own buttons, which sit at 10.
constexpr int kTipZ = 2000;


}  // namespace

bool QM_Result::initRes() {
    if (!initLayer()) return false;
    kite::Director& d = kite::Director::shared();
    QM_App* app = QM_App::share();
    winSize = d.winSize();
    setKeypadEnabled(true);
    setTouchEnabled(true, 0, true);

    // The main menu starts its music only while this flag is set, and it plays the same file as
    // this screen, so clearing the flag keeps the menu from starting the track over.
    app->menuMusicPending = false;
    if (app->musicOn) d.audio().playMusic(kResultMusic, true);
    d.frames().addSheet("tsts.plist");

    const float w = winSize.width, h = winSize.height;
    // The top left corner of the layout, cut to whole units: a width of 721 gives 360.5 - 321 =
    // 39.5, stored as 39. The images and both buttons are offset from it.
    const float x0 = static_cast<float>(static_cast<int>(w / 2 - 321));
    const float y0 = static_cast<float>(static_cast<int>(h / 2 + 227));
    background = kite::Sprite::createWithFile("game_bg.jpg");
    if (background) {
        background->setAnchorPoint({0.5f, 0});
        background->setPosition(w / 2, 0);
        // Fills the height from the bottom edge, and the width grows by the same factor: a picture
        // 960 high in a window 1280 high is scaled by about 1.33.
        background->setScale(h / background->contentSize().height);
        addChild(background, 0);
    }
    addChild(kite::ColorLayer::create({7, 22, 76, 200}, winSize), 0);
    app->addImage(this, "result_ui0.png", {x0, y0}, {0, 1}, 0, kite::Node::kNoTag, false);
    app->addImage(this, "result_ui4.png", {x0 + 98, y0 - 145}, {0, 1}, 0, kite::Node::kNoTag, false);
    app->addNum(this, app->lastGold, "num_jl0.png", {w / 2, y0 - 215}, {0.5f, 1}, 10, kCoinsTag);
    addBTN_ex("result_btn0.png", this, {x0 + 25, y0 - 340}, {0, 1}, &QM_Result::resultMeiZi, true, 10,
              kLevelsTag);
    addBTN_ex("result_btn1.png", this, {x0 + 325, y0 - 340}, {0, 1}, &QM_Result::resultZhenR, true, 10,
              kHeroineTag);
    // showTip relies on tipLayer, so this comes before the first call that can reach it.
    buildTip();

    // dealCj has to stay between the two counts, since the difference is what it added: 4 before
    // and 6 after give 2.
    const int reachedBefore = app->checkCjNum(0);
    app->dealCj();
    newAchievements = app->checkCjNum(0) - reachedBefore;

    showTeach();
    // A tip held over from an earlier result counts as much as a new achievement, but neither
    // opens it when nothing is left to claim. showTeach goes first so that a page it adds is
    // already in pagesUp.
    tipWanted = (newAchievements > 0 || app->resultTipWaiting) && achievements::firstClaimable(*app) >= 0;
    showTipUnlessAPageIsUp();
    return true;
}

// The tutorial's pages after the first battle: 2 and 3 on the next result, then 4, then 5, one on
// each result after that. A page left unread comes again on the next result.
void QM_Result::showTeach() {
    kite::NotificationHub& notes = kite::Director::shared().notifications();
    switch (QM_App::share()->teachIndex) {
        case 2:  // page 3 follows on this screen
            addTeach();
            // The page saves the raised teachIndex before it posts, so the second showTeach finds
            // 3 and takes the next case.
            notes.addObserver(this, note::kNextTeachPage, [this] {
                kite::Director::shared().notifications().removeObserver(this, note::kNextTeachPage);
                showTeach();
            });
            break;
        case 3:  // its touch leads to the level map
            addTeach();
            notes.addObserver(this, note::kMeiZiCallback, [this] { resultMeiZi(nullptr); });
            notes.addObserver(this, note::kDealTeach4, [this] { dealTeach4(nullptr); });
            break;
        case 4:  // its touch leads to the heroine
            // The observer has to be in place before the post, or dealTeach4 would not hear it.
            notes.addObserver(this, note::kDealTeach4, [this] { dealTeach4(nullptr); });
            notes.post(note::kDealTeach4);
            break;
        case 5:
            notes.addObserver(this, note::kDealTeach5, [this] { dealTeach5(nullptr); });
            notes.post(note::kDealTeach5);
            break;
        default:
            break;
    }
}

void QM_Result::buildTip() {
    tipOpen = false;
    tipLayer = kite::ColorLayer::create({0, 0, 0, 200}, winSize);
    tipLayer->setVisible(false);
    addChild(tipLayer, kTipZ);
    // The buttons and the picture hang on this frame, so their positions are measured within it
    // and they show and hide with tipLayer.
    kite::Sprite* frame =
        QM_App::share()->addImage(tipLayer, "ts_bg.png", {winSize.width / 2, winSize.height / 2},
                                  {0.5f, 0.5f}, 0, kite::Node::kNoTag, false);
    if (!frame) return;
    const kite::Size size = frame->contentSize();
    addBTN_ex("ts_close.png", frame, {size.width - 20, size.height - 20}, {0.5f, 0.5f}, &QM_Result::closeTip,
              true, 2, kTipCloseTag);
    addBTN_ex("cj_ts0.png", frame, {size.width / 2, size.height - 300}, {0.5f, 1},
              &QM_Result::openAchievements, true, 2, kTipGoTag);
    QM_App::share()->addImage(frame, "cj_ts1.png", {size.width / 2, size.height - 120}, {0.5f, 1}, 2,
                              kite::Node::kNoTag, false);
}

// A tip under a page would be lost with the touch that reads it; it waits for the last page read
// here, or for the next result when that touch sends the player on.
void QM_Result::showTipUnlessAPageIsUp() {
    if (!tipWanted) return;
    QM_App* app = QM_App::share();
    // While held, tipWanted stays set so that afterRead can ask again. The saved flag turns true
    // when a page goes up and false once the last one is read here; if that touch leads away,
    // leaving keeps it true. It is written only when it changes.
    const bool held = pagesUp > 0 || leaving;
    if (app->resultTipWaiting != held) {
        app->resultTipWaiting = held;
        app->saveField(saved::Field::resultTipWaiting);
    }
    if (held) return;
    tipWanted = false;
    showTip();
}

// The tip is modal: the screen's own buttons under it wait until it is closed.
void QM_Result::showTip() {
    tipLayer->setVisible(true);
    tipOpen = true;
    setResultButtonsEnabled(false);
}

void QM_Result::closeTip(kite::Node*) {
    tipLayer->setVisible(false);
    tipOpen = false;
    setResultButtonsEnabled(true);
}

// Reaches only the two ways on; the tip's own buttons have other tags and stay live.
void QM_Result::setResultButtonsEnabled(bool enabled) {
    for (int tag : {kLevelsTag, kHeroineTag})
        if (auto* button = dynamic_cast<kite::Menu*>(childByTag(tag))) button->setEnabled(enabled);
}

void QM_Result::openAchievements(kite::Node*) {
    flow::follow(flow::Trigger::cjFuc0);
}

void QM_Result::addTeach() {
    QM_Teach* page = QM_Teach::createNode();
    // Without a page, pagesUp stays as it was, so the tip does not wait for something that cannot
    // be read.
    if (!page) return;
    addChild(page, dialog_z::kDialog);
    ++pagesUp;
    // Runs after the page has posted its notification, so what the post caused is already counted.
    // Page 2 makes pagesUp 1, page 3 makes it 2, and finishing page 2 brings it back to 1: the tip
    // still waits.
    page->afterRead = [this] {
        --pagesUp;
        showTipUnlessAPageIsUp();
    };
}

void QM_Result::resultMeiZi(kite::Node*) {
    QM_App::share()->tw_playEffect("click.wav");
    // Or-ed in, so a later call that returns false cannot undo an earlier departure.
    leaving |= flow::follow(flow::Trigger::resultMeiZi);
}

void QM_Result::resultZhenR(kite::Node*) {
    QM_App::share()->tw_playEffect("click.wav");
    leaving |= flow::follow(flow::Trigger::resultZhenR);
}

// Drops its own observer first, so one notification puts up one page, then listens for the heroine
// step and for page 5.
void QM_Result::dealTeach4(kite::Node*) {
    kite::NotificationHub& notes = kite::Director::shared().notifications();
    notes.removeObserver(this, note::kDealTeach4);
    addTeach();
    notes.addObserver(this, note::kZhenRCallback, [this] { resultZhenR(nullptr); });
    notes.addObserver(this, note::kDealTeach5, [this] { dealTeach5(nullptr); });
}

void QM_Result::dealTeach5(kite::Node*) {
    kite::Director::shared().notifications().removeObserver(this, note::kDealTeach5);
    addTeach();
}

// The callbacks capture this, so they must not outlive the screen. The names cover every observer
// added above; a new one needs its name here too.
void QM_Result::onExit() {
    kite::NotificationHub& notes = kite::Director::shared().notifications();
    for (const char* name : {note::kMeiZiCallback, note::kZhenRCallback, note::kDealTeach4, note::kDealTeach5,
                             note::kNextTeachPage})
        notes.removeObserver(this, name);
    QM_Screen::onExit();
}

void QM_Result::onKeyBack() {
    kite::log("Android- KeyBackClicked!");
    flow::follow(flow::Trigger::resultBack);
}

void QM_Result::onKeyMenu() {
    kite::log("Android- keyMenuClicked!");
}

kite::Menu* QM_Result::addBTN_ex(const char* frame, kite::Node* parent, Vec2 position, Vec2 anchor,
                                 void (QM_Result::*callback)(kite::Node*), bool visible, int z, int tag) {
    return buttons::forMember(buttons::kFrame, this, callback, frame, parent, position, anchor, visible, z,
                              tag);
}
