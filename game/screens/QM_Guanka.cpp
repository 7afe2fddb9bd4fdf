/*
 * Builds the level map as one wide strip that carries the tiles, the dotted path and the level
 * buttons, so that moving the strip moves them together. A press on an open level goes to
 * setMission, which settles the choice in QM_App; the map's buttons are then switched off and a
 * hidden layer over the map is filled from that record and shown. From there the player either
 * closes the briefing, which switches the buttons back on, or enters the battle. Whether that
 * layer is visible also decides if a drag may start.
 */
#include "game/screens/QM_Guanka.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/app/ScreenFlow.h"
#include "game/state/QM_App.h"
#include "game/ui/ButtonMaker.h"

using kite::Vec2;

namespace {
constexpr const char* kMapTile = "game_bg.jpg";
// The draw order inside the strip: path, buttons, numbers, then the lock and completed marks on
// top.
constexpr int kPathZ = 5;
constexpr int kButtonZ = 10;
constexpr int kNumberZ = 11;
constexpr int kMarkZ = 20;
constexpr float kPanelWidth = 507;
constexpr float kPanelHeight = 500;
}  // namespace

bool QM_Guanka::initRes() {
    if (!initLayer()) return false;
    setKeypadEnabled(true);
    setTouchEnabled(true, 0, true);
    QM_App* app = QM_App::share();
    const kite::Size win = kite::Director::shared().winSize();
    app->menuMusicPending = false;

    // A child of the screen and not of the strip, so it stays in place while the map is dragged.
    backButton = addBTN("back_btn.png", this, {3, win.height - 3}, {0, 1}, &QM_Guanka::gkBack, true, kButtonZ,
                        kBackTag);
    // Made once and hidden; gkPress refills it. It exists before the map can fail to load, and its
    // visible flag is the only record that a briefing is open.
    briefing = kite::ColorLayer::create({0, 0, 0, 50}, win);
    briefing->setVisible(false);
    addChild(briefing, kBriefingZ);

    mapStrip = kite::Sprite::createWithFile(kMapTile);
    if (!mapStrip) return true;  // without its map the screen still leads back
    // With its anchor at the lower left, the strip's x is directly the scroll offset, 0 at the
    // left end.
    mapStrip->setAnchorPoint({0, 0});
    mapStrip->setPosition(0, 0);
    addChild(mapStrip);
    // The strip is itself the first tile; the other two are its children at 1136 and 2272, so one
    // setPosition scrolls all three.
    for (int tile = 1; tile <= 2; ++tile) {
        if (kite::Sprite* more = kite::Sprite::createWithFile(kMapTile)) {
            more->setAnchorPoint({0, 0});
            more->setPosition(tile * kTileWidth, 0);
            mapStrip->addChild(more);
        }
    }
    // The tables measure y down from the top while the scene counts up from the bottom: in a
    // window 640 high, 168 becomes 472.
    for (Vec2 at : GK_PATH_ACROSS)
        app->addImage(mapStrip, "gk_ui4.png", {at.x, win.height - at.y}, {0, 1}, kPathZ, kPathAcrossTag,
                      false);
    for (float x : GK_PATH_DOWN_X)
        app->addImage(mapStrip, "gk_ui5.png", {x, win.height - kPathDownFromTop}, {0, 1}, kPathZ,
                      kPathDownTag, false);
    for (int i = 0; i < kCampaignLevels; ++i) addLevel(i);
    return true;
}

// Places one level by its grid cell. Level index 2 sits at column 1, row 1: with a height of 640,
// x is 240 and top is 390, so the button hangs from (320, 280), the number is centred on (395,
// 170) and the marks on (395, 205).
void QM_Guanka::addLevel(int i) {
    QM_App* app = QM_App::share();
    const float h = kite::Director::shared().winSize().height;
    const float x = 240.0f * LEVEL_GRID[i].column;
    const float top = h - 250.0f * LEVEL_GRID[i].row;
    // The tag is the level index that gkPress reads back from its sender, so it must stay
    // zero-based; only the number drawn below counts from 1.
    levelButtons[i] = addBTN_ex("gk_ui0.png", mapStrip, {x + 80, top - 110}, {0, 1}, &QM_Guanka::gkPress,
                                true, kButtonZ, i);
    app->addNum(mapStrip, i + 1, "num_gk.png", {x + 155, top - 220}, {0.5f, 0.5f}, kNumberZ, kLevelNumberTag);
    kite::Sprite* lock = app->addImage_ex(mapStrip, "dra_ui5.png", {x + 155, top - 185}, {0.5f, 0.5f}, kMarkZ,
                                          kLockTag + i, false, 1);
    kite::Sprite* done = app->addImage_ex(mapStrip, "gk_ui10.png", {x + 155, top - 185}, {0.5f, 0.5f}, kMarkZ,
                                          kCompletedTag + i, false, 1);
    // Both marks are made for every level on the same spot and only their visibility differs; a
    // level that is open but not completed shows neither.
    if (done) done->setVisible(app->levelComplete[i]);
    if (lock) lock->setVisible(!app->levelOpen[i]);
    if (levelButtons[i]) levelButtons[i]->setEnabled(app->levelOpen[i]);
}

// While a briefing is open only its own buttons answer; closing it gives touches back to the open
// levels alone, so a locked level stays inert.
void QM_Guanka::setLevelTouches(bool on) {
    const QM_App* app = QM_App::share();
    // Entries are null when the map did not load, since addLevel never ran.
    for (int i = 0; i < kCampaignLevels; ++i)
        if (levelButtons[i]) levelButtons[i]->setEnabled(on && app->levelOpen[i]);
    if (backButton) backButton->setEnabled(on);
}

bool QM_Guanka::onTouchBegan(const kite::Touch& touch) {
    // Without the map, or under an open briefing, no drag starts. Otherwise both start positions
    // are kept, and onTouchMoved relies on them.
    if (!mapStrip || briefing->isVisible()) return false;
    touchStartX = static_cast<int>(touch.location.x);
    mapStartX = static_cast<int>(mapStrip->position().x);
    return true;
}

void QM_Guanka::onTouchMoved(const kite::Touch& touch) {
    // Each move is reckoned from the start of the drag, not from the last move. A strip that
    // started at −100 under a finger at 500 would reach 100 with the finger at 700 and is pinned
    // to 0; with the finger back at 450 it stands at −150. At the other end −2400 is pinned to
    // −2272.
    const int x = mapStartX + (static_cast<int>(touch.location.x) - touchStartX);
    const float pinned = x >= 0 ? 0.0f : x <= kMapLeftmost ? kMapLeftmost : static_cast<float>(x);
    mapStrip->setPosition(pinned, mapStrip->position().y);
}

void QM_Guanka::gkPress(kite::Node* sender) {
    if (kite::refuseNull(sender, "QM_Guanka::gkPress")) return;
    const int level = sender->tag();
    QM_App::share()->tw_playEffect("click.wav");
    // fillBriefing reads the target from QM_App, so the mission has to be set before it runs. If
    // setMission declines the level, the map stays as it was.
    if (!setMission(*QM_App::share(), level)) return;
    setLevelTouches(false);
    fillBriefing();
    briefing->setVisible(true);
}

// The panel is rebuilt for every level touched.
void QM_Guanka::fillBriefing() {
    QM_App* app = QM_App::share();
    briefing->removeAllChildren(true);
    const kite::Size win = kite::Director::shared().winSize();
    // The panel is centred and hung by its top left corner, cut to whole points: a window of 1136
    // by 640 gives x0 = 314 (from 314.5) and y0 = 570. Both buttons are offset from that corner,
    // while the target and its captions are placed from the middle of the layer.
    const float x0 = static_cast<float>(static_cast<int>((win.width - kPanelWidth) / 2));
    const float y0 = static_cast<float>(static_cast<int>(win.height - (win.height - kPanelHeight) / 2));
    const kite::Size size = briefing->contentSize();
    const float w = size.width, h = size.height;

    app->addImage(briefing, "gk_ui6.png", {x0, y0}, {0, 1}, 1, kPanelTag, false);
    addBTN_ex("ui_close.png", briefing, {x0 + 444, y0 + 38}, {0, 1}, &QM_Guanka::gkPress_back, true, 2,
              kCloseTag);
    addBTN_ex("gk_ui7.png", briefing, {x0 + 148, y0 - 408}, {0, 1}, &QM_Guanka::gkPress_game, true, 2,
              kStartTag);

    char frame[32];
    // Kind 7 gives "enemy7_0.png"; 32 characters hold the name for any int.
    std::snprintf(frame, sizeof frame, "enemy%d_0.png", app->targetKind);
    kite::Sprite* target =
        app->addImage(briefing, frame, {w / 2, h / 2 - 40}, {0.5f, 0.5f}, 5, kTargetTag, false);
    if (target && app->bossLevel) target->setScale(kBossScale);  // a boss is drawn large
    app->addImage(briefing, "gk_ui8.png", {w / 2 - 200, h / 2 - 50}, {0, 0.5f}, 5, kTargetTextTag, false);
    app->addImage(briefing, "gk_ui9.png", {w / 2 + 120, h / 2 - 50}, {0, 0.5f}, 5, kTargetTextTag, false);
    app->addNum(briefing, app->targetCount, "num_gk2.png", {w / 2 + 150, h / 2 - 50}, {0, 0.5f}, 5,
                kTargetTextTag);
}

// The panel is only hidden and its children stay until the next fillBriefing. The mission chosen
// is not undone here either; the next press sets another.
void QM_Guanka::gkPress_back(kite::Node*) {
    briefing->setVisible(false);
    setLevelTouches(true);
}

// This button exists only inside a filled briefing, so gkPress has already set the mission that
// the battle starts with.
void QM_Guanka::gkPress_game(kite::Node*) {
    enterBattle(*QM_App::share(), BattleWay::levelMap);
}

void QM_Guanka::gkBack(kite::Node*) {
    QM_App::share()->tw_playEffect("click.wav");
    flow::follow(flow::Trigger::gkBack);
}

// Only logged: the key closes neither the briefing nor the map.
void QM_Guanka::onKeyBack() {
    kite::log("Android- KeyBackClicked!");
}

void QM_Guanka::onKeyMenu() {
    kite::log("Android- keyMenuClicked!");
}

kite::Menu* QM_Guanka::addBTN(const char* file, kite::Node* parent, Vec2 position, Vec2 anchor,
                              Handler callback, bool visible, int z, int tag) {
    return buttons::forMember(buttons::kLevelFile, this, callback, file, parent, position, anchor, visible, z,
                              tag);
}

// Differs from addBTN only in the kind handed to forMember, kFrame instead of kLevelFile.
kite::Menu* QM_Guanka::addBTN_ex(const char* frame, kite::Node* parent, Vec2 position, Vec2 anchor,
                                 Handler callback, bool visible, int z, int tag) {
    return buttons::forMember(buttons::kFrame, this, callback, frame, parent, position, anchor, visible, z,
                              tag);
}
