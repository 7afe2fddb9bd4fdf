// The battle's set-up: the reset, the map, the layers, the heroine and the HUD.
#include <array>
#include <cstdio>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteGroup.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/QM_Fj.h"
#include "game/battle/kinds/Kind.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"
#include "game/ui/AnimationLoader.h"
#include "game/ui/ButtonMaker.h"

using kite::Vec2;

namespace {

constexpr std::array BATTLE_ATLASES = {"sp_all.plist",    "effect0.plist", "cc_efx.plist", "b2b.plist",
                                       "pause_all.plist", "sp_role.plist", "ui_mb.plist"};
constexpr const char* kBattleMusic = "sound/game_bg1.wav";
constexpr const char* kHudDigits = "num_x0.png";
constexpr const char* kMissionDigits = "num_mb.png";
// updateMap has its own copy of this width. Change both together, or the two tiles will overlap or
// leave a gap where they meet.
constexpr float kMapTileWidth = 1136;
constexpr int kMapCount = 3;
// HUD parts are children of the battle itself, not of gameLayer, so the shaking of the field
// leaves them still. They sit below the pause layer at 2000 and the banners at 20000.
constexpr int kHudZ = 1000;

}  // namespace

bool QM_Game::initRes() {
    if (!initLayer()) return false;
    kite::Director& d = kite::Director::shared();
    // Comes before the HUD and the mission panel are built, because they print moveDistance,
    // battleGold and missionProgress as they stand at that moment.
    resetCounters();
    animationCache.use();

    // The layers, the map, the heroine and the HUD below are all sized or placed from winSize, so
    // it is read first.
    winSize = d.winSize();
    setKeypadEnabled(true);
    setTouchEnabled(true, 0, true);

    if (app.musicOn) d.audio().playMusic(kBattleMusic, true);
    // Frames are looked up by name later on, so their sheets are registered before addRole and the
    // HUD ask for them.
    for (const char* atlas : BATTLE_ATLASES) d.frames().addSheet(atlas);

    // Parent of everything on the field: one setPosition shakes it and one walk down its tree
    // pauses it.
    gameLayer = kite::ColorLayer::create({0, 0, 0, 255}, winSize);
    addChild(gameLayer);
    enemyLayer = kite::Layer::create();
    // Within gameLayer the order from back to front is pets 9, enemies 11, bullets 12, heroine 13,
    // items 700 and pickup effects 800.
    gameLayer->addChild(enemyLayer, 11);
    itemLayer = kite::Layer::create();
    gameLayer->addChild(itemLayer, 700);

    buildMap();
    skillDimLayer = kite::ColorLayer::create({0, 0, 0, 120}, winSize);
    skillDimLayer->setVisible(false);
    gameLayer->addChild(skillDimLayer);

    addRole();
    // Without her picture there is no battle to play.
    if (!app.roleSprite) return false;

    bulletBatch = kite::SpriteGroup::createWithFile("b2b.png");
    // A missing sheet only costs the batching: the bullets still need their parent.
    if (!bulletBatch) bulletBatch = kite::SpriteGroup::createWithTexture(nullptr);
    gameLayer->addChild(bulletBatch, 12);

    buildHud();

    // The start sprint and the start shield are offered whenever one is in stock.
    app.startSprintArmed = app.ccCount > 0;
    app.startShieldArmed = app.hdCount > 0;
    if (app.startSprintArmed && app.ccCount > 0) {
        // Lets stepStartItem take the button away again after the first moments. Offering the
        // sprint costs nothing yet: ccCount is left as it is here.
        startItemShown = 1;
        addBTN_ex("game_item1.png", this, {winSize.width / 2, winSize.height - 212}, &QM_Game::gameStartItem,
                  true, kHudZ, kStartSprintTag);
    }
    // The same call a magnet pickup makes, so this role begins the battle with that effect. It
    // needs the heroine that addRole has just made.
    if (app.roleIndex == 1) app.roleSprite->tempFun3();
    // Unlike the sprint, the shield is spent without asking. With 3 in stock, 2 is saved straight
    // away and the battle starts with shieldOn set.
    if (app.startShieldArmed && app.hdCount > 0) {
        app.hdCount -= 1;
        app.saveField(saved::Field::hdCount);
        app.shieldOn = true;
    }

    buildBossBarAndMission();
    return true;
}

// Every counter of the battle and the record's battle fields start afresh.
void QM_Game::resetCounters() {
    app.resetBattle();
    missionProgress = 0;
    kinds::resetWaves(*this);
    sprintStarting = wantEnemy9 = false;
    enemy9Tick = 0;
    skillFxOn = false;
    // A starting value only, until addEnemy replaces it with the flight time of the enemies it
    // sends.
    enemyMoveTime = 3.5f;
    // addEnemy counts up before it hands out the number, so the first wave carries waveId 1.
    waveCount = 0;
    wantEnemy8 = false;
    enemy8Tick = 0;
    gotItem4 = gotItem5 = gotItem6 = false;
    app.menuMusicPending = true;

    rocketTick = 0;
    rocketVolleyTick = 700;
    failShown = false;
    paused = false;
    fireTick = dragonShotTick = bulletSerial = moveTick = enemyTick = startItemTick = 0;
    bombCooling = false;

    moveDistance = 0;
    battleGold = 0;
    app.lastMove = app.lastKills = app.lastGold = 0;
    startItemShown = 0;
    // Once the delay has been served, stepStartDelay no longer looks at this counter, so it needs
    // no reset.
    if (!app.teach0Complete) startDelayTick = 0;
    gameEnded = false;
}

// Two tiles of one of the maps, side by side.
void QM_Game::buildMap() {
    char name[32];
    // Drawn once, before the loop, so both tiles show the same picture. lrand48 is not negative,
    // so the remainder is 0, 1 or 2.
    std::snprintf(name, sizeof name, "map_bg%d.jpg", static_cast<int>(lrand48() % kMapCount));
    // Pointers to the two members let one loop fill both; updateMap moves them by these names.
    std::array<kite::Sprite**, 2> tiles{&mapBg0, &mapBg1};
    for (size_t i = 0; i < tiles.size(); ++i) {
        kite::Sprite* tile = kite::Sprite::createWithFile(name);
        // A missing map still scrolls: an empty tile keeps the positions going.
        if (!tile) tile = kite::Sprite::create();
        // Anchored at the left edge, a tile's x is where it begins: 0 for the first and 1136 for
        // the second. The wrap-around in updateMap counts on this.
        tile->setAnchorPoint({0, 0.5f});
        tile->setPosition(kMapTileWidth * static_cast<float>(i), winSize.height / 2);
        gameLayer->addChild(tile);
        *tiles[i] = tile;
    }
}

void QM_Game::buildHud() {
    const float w = winSize.width, h = winSize.height;
    const Vec2 centre{w / 2, h / 2};

    moveLabel =
        app.addNum(this, moveDistance, kHudDigits, {w - 44, h - 80}, {1, 1}, kHudZ, kite::Node::kNoTag);
    // Hidden, yet stepDistance keeps its text up to date.
    if (moveLabel) moveLabel->setVisible(false);
    addBTN_ex("all_bomb.png", this, {w - 55, 55}, &QM_Game::gameSkill, true, kHudZ, kBombButtonTag);
    app.addNum(this, app.fireCount, kHudDigits, {w - 100, 100}, {0, 1}, kHudZ + 1, kBombCountTag);
    if (kite::Sprite* coin = kite::Sprite::createWithFile("game_g.png")) {
        coin->setAnchorPoint({0, 1});
        coin->setPosition(10, 50);
        addChild(coin, kHudZ);
    }
    goldLabel = app.addNum(this, battleGold, kHudDigits, {46, 48}, {0, 1}, kHudZ, kite::Node::kNoTag);

    // Icons stand 50 apart, so three lives give x = 10, 60 and 110. Their tags run on from
    // kLifeIconTag, one for each life, so that stretch of tags must stay free for them.
    lives = app.roleHp;
    for (int i = 0; i < lives; ++i)
        app.addImage(this, "battle_ui0.png", {10.0f + 50.0f * static_cast<float>(i), h - 10}, {0, 1}, 2000,
                     kLifeIconTag + i, false);

    // The layer and both banners start hidden, and showBanner reveals the layer plus one of them.
    // They share the centre, so only one should be visible at a time.
    bannerLayer = kite::ColorLayer::create({0, 0, 0, 150}, winSize);
    bannerLayer->setVisible(false);
    addChild(bannerLayer, 20000);
    for (auto [frame, tag] :
         {std::pair{"ui_result0.png", kWonBannerTag}, std::pair{"ui_result1.png", kFailedBannerTag}})
        if (kite::Sprite* banner = app.addImage(bannerLayer, frame, centre, {0.5f, 0.5f}, 1, tag, false))
            banner->setVisible(false);

    addBTN_ex("btn_pause.png", this, {w - 44, h - 44}, &QM_Game::gamePause, true, kHudZ, kPauseButtonTag);
    // A child of the battle and not of gameLayer, so pausing the field does not freeze the menu
    // that has to end the pause.
    pauseLayer = kite::ColorLayer::create({0, 0, 0, 200}, winSize);
    pauseLayer->setVisible(false);
    addChild(pauseLayer, 2000);
    const Vec2 upper{centre.x, centre.y + 60}, lower{centre.x, centre.y - 60};
    // Both buttons use the same picture and call-back; pauseStateFuc tells them apart by tag
    // alone. The captions added below lie one step higher, at 2002.
    addBTN_ex("pause1.png", pauseLayer, upper, &QM_Game::pauseStateFuc, true, 2001, kResumeButtonTag);
    addBTN_ex("pause1.png", pauseLayer, lower, &QM_Game::pauseStateFuc, true, 2001, kLeaveButtonTag);
    app.addImage(pauseLayer, "pause3.png", upper, {0.5f, 0.5f}, 2002, 1004, false);
    app.addImage(pauseLayer, "pause4.png", lower, {0.5f, 0.5f}, 2002, 1006, false);
    app.addImage(pauseLayer, "pause0.png", {w - 16, h - 16}, {1, 1}, 2002, 1007, false);
}

void QM_Game::buildBossBarAndMission() {
    const float h = winSize.height;

    bossHpLayer = kite::Layer::create();
    addChild(bossHpLayer, 6);
    app.addImage(bossHpLayer, "boss_hp_k.png", {140, 65}, {0, 1}, 3, 1, false);
    app.addImage(bossHpLayer, "boss_hp0.png", {273, 61}, {0, 1}, 1, 1, false);
    // Anchored at its left end, so when stepBossBar scales it in x the bar shrinks from the right.
    // It lies between boss_hp0 at 1 and boss_hp_k at 3.
    app.addImage(bossHpLayer, "boss_hp1.png", {280, 52}, {0, 1}, 2, kBossFillTag, false);
    bossHpLayer->setVisible(app.bossLevel);

    missionLayer = kite::Layer::create();
    addChild(missionLayer, 5);
    // The cast drops the fraction so the panel starts on a whole unit: on a screen 1136 wide,
    // 355.5 becomes 355 and x1 is 385.
    const float x0 = static_cast<float>(static_cast<int>((winSize.width - 425) / 2)), x1 = x0 + 30;
    app.addImage(missionLayer, "mb_ui0.png", {x0, h - 5}, {0, 1}, 1, 1, false);
    char target[32];
    std::snprintf(target, sizeof target, "mb%d.png", app.targetKind);
    app.addImage(missionLayer, target, {x1 + 40, h}, {0, 1}, 2, 1, false);
    app.addImage(missionLayer, "mb_ui1.png", {x1 + 120, h - 30}, {0, 0.5f}, 3, 1, false);
    // The progress ends at x1 + 266 and the target begins at x1 + 300, with mb_ui2 between them.
    // Longer numbers therefore grow away from the middle.
    app.addNum(missionLayer, missionProgress, kMissionDigits, {x1 + 266, h - 30}, {1, 0.5f}, 4,
               kMissionProgressTag);
    app.addImage(missionLayer, "mb_ui2.png", {x1 + 270, h - 30}, {0, 0.5f}, 4, 1, false);
    app.addNum(missionLayer, app.targetCount, kMissionDigits, {x1 + 300, h - 30}, {0, 0.5f}, 4, 1);
}

kite::Menu* QM_Game::addBTN_ex(const char* frame, kite::Node* parent, Vec2 position,
                               void (QM_Game::*callback)(kite::Node*), bool visible, int z, int tag) {
    buttons::Callback onPress;
    // Turns the member function into a plain call-back bound to this battle. A null callback
    // leaves onPress empty.
    if (callback) onPress = [this, callback](kite::Node* sender) { (this->*callback)(sender); };
    return buttons::make(buttons::kBattle, {.name = frame,
                                            .parent = parent,
                                            .position = position,
                                            .callback = onPress,
                                            .visible = visible,
                                            .z = z,
                                            .tag = tag});
}

kite::Animation* QM_Game::loadAct(const char* prefix, int count, float delay) {
    // One missing frame fails the whole animation, so test the result before use, as the callers
    // do.
    return animations::load(prefix, count, delay, animations::MissingFrame::Fail);
}
