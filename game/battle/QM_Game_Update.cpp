// The battle's two clocks: the map scroll every 0.01 s and the battle's update every 0.03 s.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimedActions.h"
#include "engine/base/Log.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteGroup.h"
#include "game/battle/QM_Game.h"
#include "game/battle/Sweep.h"
#include "game/battle/content/BattleRules.h"
#include "game/battle/content/BattleTables.h"
#include "game/battle/content/Kinds.h"
#include "game/battle/content/QM_Fj.h"
#include "game/battle/content/QM_Sp.h"
#include "game/battle/kinds/Kind.h"
#include "game/state/QM_App.h"

namespace {

constexpr int kMapTileWidth = 1136;
// At one scroll every 0.01 s this is 300 units a second, and 1200 in a sprint.
constexpr int kMapStep = 3, kMapSprintStep = 12;
// Counted in updates of 0.03 s: the banner comes after about 0.9 s and the battle ends after about
// 3 s.
constexpr int kWonBannerAt = 30, kWinEndAt = 100;
constexpr int kShakeUpdates = 15, kFailEndAt = 60;
constexpr int kStartItemUpdates = 50;
constexpr int kStartDelayUpdates = 99;
// The tests are strict, so the requests come every 400 and every 600 updates, about 12 s and 18 s.
constexpr int kEnemy8Every = 399, kEnemy9Every = 599;
constexpr float kSprintFlashSeconds = 0.3f;
constexpr int kRoleFlashZ = 11;

void showBanner(kite::Node* layer, int tag) {
    layer->setVisible(true);
    if (kite::Node* banner = layer->childByTag(tag)) banner->setVisible(true);
}

}  // namespace

void QM_Game::updateMap(float) {
    if (paused || app.roleDead) return;
    // Both positions are read before either tile moves, because each new position may depend on
    // the old one of the other tile.
    const int x0 = static_cast<int>(mapBg0->position().x), y0 = static_cast<int>(mapBg0->position().y);
    const int x1 = static_cast<int>(mapBg1->position().x), y1 = static_cast<int>(mapBg1->position().y);
    const int step = app.fastMode ? kMapSprintStep : kMapStep;
    // A tile that has left on the left joins again behind the other one.
    const int last = 1 - kMapTileWidth;
    // With x0 = -1137, x1 = -1 and a step of 3, the first tile goes to -1 - 3 + 1136 = 1132 and
    // the second to -4. They stay exactly 1136 apart, because the step is taken off in both
    // branches.
    mapBg0->setPosition(static_cast<float>(x0 < last ? x1 - step + kMapTileWidth : x0 - step),
                        static_cast<float>(y0));
    mapBg1->setPosition(static_cast<float>(x1 < last ? x0 - step + kMapTileWidth : x1 - step),
                        static_cast<float>(y1));
}

// The battle's schedule, one step per concern, in this order.
void QM_Game::updateGame(float) {
    // Ahead of the tests below, so the bar is also right while the battle is paused, won or lost.
    stepBossBar();
    if (gameEnded || paused) return;
    // A false result means the closing sequence has taken over this update. Winning is asked
    // first, so it goes ahead if she has died as well.
    if (!stepWinSequence()) return;
    if (!stepFailSequence()) return;
    stepSprint();
    stepStartItem();
    stepCounters();
    stepFire();
    // Everything above still runs during the start delay, so she can fire, but no enemy is sent
    // and no distance is gained.
    if (!stepStartDelay()) return;
    stepDifficulty();
    stepDistance();
    stepExtraEnemies();
    stepSpecialWaves();
    stepRegularWave();
    stepBoss();
    if (!app.fastMode) dealYunShi();
    // A contact that takes her last life ends the update at once.
    if (!enemyPass()) return;
    bulletPass();
    itemPass();
    stepAllItems();
    stepBombCooling();
}

bool QM_Game::stepWinSequence() {
    if (!app.levelCleared) return true;
    app.endTick += 1;
    // endTick grows by one for each update, so the equality tests hit the banner and the ending
    // once each.
    if (app.endTick == kWonBannerAt) showBanner(bannerLayer, kWonBannerTag);
    if (app.endTick == kWinEndAt) gameOver_new(true);
    return false;
}

bool QM_Game::stepFailSequence() {
    if (!app.roleDead) return true;
    // Two phases, split by failShown: first the field shakes, then the banner stays up until the
    // battle ends.
    if (!failShown) {
        // Evaluated from left to right, the offset is 0 for an even tick and 2 for an odd one.
        gameLayer->setPosition(static_cast<float>(app.shakeTick % 2 * 2), 0);
        app.shakeTick += 1;
        if (app.shakeTick > kShakeUpdates) {
            showBanner(bannerLayer, kFailedBannerTag);
            failShown = true;
            // Back to zero so that kFailEndAt is measured from the banner and not from her death.
            app.endTick = 0;
        }
    } else {
        app.endTick += 1;
        if (app.endTick == kFailEndAt) gameOver_new(false);
    }
    return false;
}

void QM_Game::stepSprint() {
    if (!app.fastMode) return;
    gameLayer->setPosition(static_cast<float>(app.fastTick % 2 * 3), 0);
    app.fastTick += 1;
    // With fastLength 100 and a count from 0, the sprint ends on update 101.
    if (app.fastTick > app.fastLength) endSprint();
}

void QM_Game::endSprint() {
    app.fastMode = false;
    app.fastTick = 0;
    // Undoes the shake, which may have left the field 3 to the right. It has to come before
    // addRoleFlash, which uses her position inside gameLayer for a child of the battle itself.
    gameLayer->setPosition(0, 0);
    // What is still on screen is destroyed, and counted.
    sweep::eachVisible<kite::Node>(enemyLayer, [this](kite::Node& child) {
        // A visible child that is not a QM_Sp gets no explosion but is hidden and stopped like the
        // rest.
        if (auto* enemy = dynamic_cast<QM_Sp*>(&child)) {
            const int x = static_cast<int>(enemy->position().x), y = static_cast<int>(enemy->position().y);
            enemy->life = 0;
            if (enemy->kind == enemy_kind::kChain)
                addOtherEfx(3, x, y);
            else
                addBombEfx(x, y, enemy->kind);
        }
        child.setVisible(false);
        child.stopAllActions();
    });
    app.sprintFactor = 1;
    QM_Fj* hero = app.roleSprite;
    for (int tag : QM_Fj::kTrailTags)
        if (kite::Node* trail = hero->childByTag(tag)) trail->setVisible(false);
    addRoleFlash(kSprintFlashSeconds);
    kite::log("end_role_move_distance = %d", moveDistance);
}

void QM_Game::addRoleFlash(float seconds) {
    kite::Sprite* flash = kite::Sprite::createWithFrameName("cc_efx3.png");
    if (!flash || !app.roleSprite) return;
    flash->setPosition(app.roleSprite->position());
    flash->setScale(0.1f);
    // The flash lies outside gameLayer, so pausing finds it only by kFlashTag. Without the tag it
    // would go on growing behind the pause menu.
    addChild(flash, kRoleFlashZ, kFlashTag);
    flash->runAction(
        kite::Sequence::create({kite::ScaleTo::create(seconds, 10),
                                kite::CallFunc::create([this](kite::Node* n) { act_over_ex(n); })}));
}

// The start-sprint button is on offer for the first moments only.
void QM_Game::stepStartItem() {
    startItemTick = battle_rules::wrap(startItemTick + 1);
    // The button goes on update 51, after about 1.5 s. Later updates hide it again, which changes
    // nothing.
    if (startItemTick > kStartItemUpdates && startItemShown == 1)
        if (kite::Node* button = childByTag(kStartSprintTag)) button->setVisible(false);
}

void QM_Game::stepCounters() {
    // These only count; the step that uses a counter sets it back to zero. They also run during
    // the start delay, so moveTick and enemyTick have already climbed when it ends.
    for (int* tick : {&fireTick, &dragonShotTick, &moveTick, &enemyTick})
        *tick = battle_rules::wrap(*tick + 1);
}

void QM_Game::stepFire() {
    QM_Fj* hero = app.roleSprite;
    const kite::Vec2 p = hero->position();
    if (dragonShotTick > battle_rules::specialShotAfter(app.roleIndex)) {
        // She strikes a pose for the special shot, then flies on.
        hero->stopAllActions();
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "role_dra%d_1", app.roleIndex);
        kite::Action* back = kite::CallFunc::create([this](kite::Node* n) { roleActFly(n); });
        if (kite::Animation* pose = loadAct(prefix, 1, 0.3f))
            hero->runAction(kite::Sequence::create({kite::Animate::create(pose), back}));
        else
            hero->runAction(back);
        addBullet_pet(battle_rules::dragonShotKind(app.roleIndex), 1, battle_rules::kDragonShotLevel,
                      p.x + 100, p.y);
        dragonShotTick = 0;
    }
    // The test is strict and the count starts from 0, so main shots are kMainShotAfter + 1 updates
    // apart. With doubleShot two bullets leave together, 60 apart in height.
    if (fireTick > battle_rules::kMainShotAfter) {
        const int level = app.bulletLevel[0];
        if (hero->doubleShot) {
            addBullet(level, p.x + 50, p.y);
            addBullet(level, p.x + 50, p.y + 60);
        } else {
            addBullet(level, p.x + 50, p.y + battle_rules::kMainShotHeight);
        }
        fireTick = 0;
    }
}

// The first battle after the app starts gives the player a moment before anything comes.
bool QM_Game::stepStartDelay() {
    if (app.teach0Complete) return true;
    // The counter reaches 100 after 100 updates, update 101 sets the flag but still returns false,
    // and enemies can come from update 102 on, about 3 s in.
    if (startDelayTick > kStartDelayUpdates)
        app.teach0Complete = true;
    else
        startDelayTick += 1;
    return false;
}

void QM_Game::stepDifficulty() {
    app.difficulty = battle_rules::difficultyFor(moveDistance, app.difficulty);
}

void QM_Game::stepDistance() {
    if (moveTick <= battle_rules::distanceAfter(app.sprintFactor)) return;
    moveDistance += app.fastMode ? 4 : 2;
    if (moveLabel) moveLabel->setString(std::to_string(moveDistance));
    moveTick = 0;
}

void QM_Game::stepExtraEnemies() {
    if (++enemy8Tick > kEnemy8Every) {
        enemy8Tick = 0;
        // The request waits until addEnemy takes it up and clears it. Several that fall due before
        // the next wave still give a single one.
        wantEnemy8 = true;
    }
    if (++enemy9Tick > kEnemy9Every) {
        enemy9Tick = 0;
        wantEnemy9 = true;
    }
}

void QM_Game::stepSpecialWaves() {
    // Each kind's table entry names members of this class: a lock that holds the wave back, a
    // timer, and the method that spawns it. While the distance is too short or the lock is set,
    // the timer stands still and keeps its value.
    for (const kinds::Kind* kind : kinds::all()) {
        const kinds::Wave* wave = kind->wave;
        if (!wave || moveDistance <= wave->afterDistance || (wave->lock && this->*wave->lock)) continue;
        int& timer = this->*wave->timer;
        if (++timer > wave->period) {
            timer = 0;
            (this->*wave->spawn)();
        }
    }
}

void QM_Game::stepRegularWave() {
    if (enemyTick <= battle_rules::waveAfter(app.difficulty, app.fastMode)) return;
    // Restarted on boss levels too, although addEnemy sends nothing there.
    enemyTick = 0;
    addEnemy(0);
}

// The boss comes on the first update after the start delay.
void QM_Game::stepBoss() {
    if (!app.bossLevel || app.bossDefeated || app.bossSpawned) return;
    // Set before spawning, so later updates return at the test above and the boss comes once.
    app.bossSpawned = true;
    if (app.bossIndex == 0)
        addEnemy_100();
    else
        addEnemy_101();
}

// The bar shows the boss's life at every update, held by the black hole or not: empty, never
// mirrored, once a bomb took it below nothing or it fell.
void QM_Game::stepBossBar() {
    if (!app.bossLevel || !bossHpLayer) return;
    kite::Node* fill = bossHpLayer->childByTag(kBossFillTag);
    if (!fill) return;
    const QM_Sp* boss = nullptr;
    for (kite::Node* child : enemyLayer->children())
        if (auto* enemy = dynamic_cast<QM_Sp*>(child); enemy && enemy->isBoss() && enemy->isVisible()) {
            boss = enemy;
            break;
        }
    // A boss with 30 of 120 life gives a scale of 0.25, and one at -20 gives 0. Before the boss
    // has appeared neither branch applies, so the bar keeps the scale it has.
    if (boss)
        fill->setScaleX(static_cast<float>(std::max(boss->life, 0)) / static_cast<float>(boss->maxLife));
    else if (app.bossDefeated)
        fill->setScaleX(0);
}

void QM_Game::stepAllItems() {
    // The flags are set by pickUp and cleared by resetCounters, so magnet, double shot and sprint
    // must be collected within one battle.
    if (gotItem4 && gotItem5 && gotItem6) app.statGetAllItem = 1;
}

// A bomb can be used again 21 updates after the last one.
void QM_Game::stepBombCooling() {
    if (!bombCooling) return;
    if (++bombCoolTick > 20) {
        bombCoolTick = 0;
        bombCooling = false;
    }
}
