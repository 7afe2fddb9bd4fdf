// The collision passes of every update: the heroine and the shots against the enemies, the enemy
// fire against the heroine, and the pickups. Each pass only hides what it is done with; the sweep
// after it removes the hidden objects, so no list changes while it is walked.
#include <vector>

#include "engine/action/TimedActions.h"
#include "engine/base/RefCounted.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/SpriteGroup.h"
#include "game/battle/QM_Game.h"
#include "game/battle/Spawn.h"
#include "game/battle/Sweep.h"
#include "game/battle/content/BattleRules.h"
#include "game/battle/content/BattleTables.h"
#include "game/battle/content/Kinds.h"
#include "game/battle/content/QM_Bullet.h"
#include "game/battle/content/QM_Fj.h"
#include "game/battle/content/QM_Item.h"
#include "game/battle/content/QM_Sp.h"
#include "game/state/QM_App.h"

namespace {

constexpr int kBlastKind = 3;
constexpr float kChillFlightBeyond = 500;

void takeOut(kite::Node* node) {
    node->setVisible(false);
    node->stopAllActions();
}

int truncated(float v) {
    return static_cast<int>(v);
}

}  // namespace

// One hit, whatever its source. Nothing is lost while a sprint is starting, once the fail banner
// shows, once she is dead (a second rocket in the same update) or while she blinks after a hit; the
// shield takes the hit in her place.
QM_Game::Harm QM_Game::loseLife(const char* sound) {
    if (sprintStarting || failShown || app.roleDead) return Harm::ignored;
    if (app.shieldOn) {
        app.shieldOn = false;
        return Harm::absorbed;
    }
    if (app.roleInvincible) return Harm::ignored;
    lives -= 1;
    refreshLives();
    if (lives > 0) {
        app.roleSprite->hitOverWD();
        return Harm::taken;
    }
    app.roleDead = true;
    app.shakeTick = 0;
    pauseGame();
    app.tw_playEffect(sound);
    return Harm::taken;
}

void QM_Game::refreshLives() {
    for (int i = 0; i < app.roleHp; ++i)
        if (kite::Node* icon = childByTag(kLifeIconTag + i)) icon->setVisible(false);
    for (int i = 0; i < lives; ++i)
        if (kite::Node* icon = childByTag(kLifeIconTag + i)) icon->setVisible(true);
}

void QM_Game::killEnemy(QM_Sp* enemy, bool withBlast) {
    const int ex = truncated(enemy->position().x), ey = truncated(enemy->position().y);
    enemy->life = 0;
    if (enemy->kind == enemy_kind::kChain) {
        if (withBlast) addOtherEfx(kBlastKind, ex, ey);
        bombEnemy(enemy->waveId);
    } else {
        addBombEfx(ex, ey, enemy->kind);
    }
    takeOut(enemy);
}

void QM_Game::hitEnemy(QM_Sp* enemy, QM_Bullet* bullet, const ShotHit& hit) {
    if (hit.damages) {
        enemy->life -= battle_rules::shotDamage(bullet->kind, bullet->level, bullet->damage);
        if (hit.hitEffect >= 0) enemy->addHitEfx(hit.hitEffect);
    }
    if (hit.usedUp) takeOut(bullet);
    if (hit.damages) {
        if (enemy->kind == enemy_kind::kItemBox)
            addBombEfx_box(truncated(enemy->position().x), truncated(enemy->position().y));
        if (enemy->life <= 0) killEnemy(enemy, hit.blastFor108);
    }
    // The ice ball chills the first time, dead or alive, and the whole battle's enemies slow down
    // until the next wave sets their pace afresh.
    if (hit.chills && enemy->chilled == 0 && enemy->kind <= enemy_kind::kLastRegular) {
        enemy->chilled = 1;
        enemy->addHitEfx(2);
        enemy->stopAllActions();
        enemyMoveTime = battle_rules::chilledMoveTime(enemyMoveTime, bullet->level);
        enemy->runAction(
            spawn::flight(kite::MoveBy::create(enemyMoveTime, {-(winSize.width + kChillFlightBeyond), 0})));
    }
    // The black hole stops it where it is, for good: no pause or resume lets it go.
    if (hit.holds) {
        enemy->stopAllActions();
        enemy->held = 1;
        if (kite::Node* fog = enemy->childByTag(QM_Sp::kFogTag)) fog->setVisible(true);
        enemy->addHitEfx(1);
    }
}

bool QM_Game::enemyPass() {
    QM_Fj* hero = app.roleSprite;
    const kite::Vec2 hp = hero->position();
    const kite::Rect body = battle_rules::bodyBox(hp);
    const kite::Rect ram = battle_rules::ramBox(hp, hero->contentSize());
    const auto enemies = sweep::snapshot<QM_Sp>(enemyLayer);
    // No shot moves during the pass: each one's rule and box are looked up once, not per enemy.
    struct Shot {
        kite::RefPtr<QM_Bullet> bullet;
        const ShotHit* hit;
        kite::Rect box;
    };
    std::vector<Shot> shots;
    for (auto& bullet : sweep::snapshot<QM_Bullet>(bulletBatch)) {
        if (bullet->kind >= shot_kind::kFirstEnemy) continue;
        const ShotHit* hit = battle_rules::shotHit(bullet->kind);
        if (!hit) continue;
        const kite::Rect box =
            hit->box == ShotBox::beam ? battle_rules::beamBox(bullet->position()) : bullet->boundingBox();
        shots.push_back({std::move(bullet), hit, box});
    }

    for (const auto& ref : enemies) {
        QM_Sp* enemy = ref.get();
        if (!enemy->isVisible()) continue;
        const int ex = truncated(enemy->position().x), ey = truncated(enemy->position().y);
        if (app.fastMode) {
            // Sprinting, she rams whatever she meets.
            if (enemy->boundingBox().intersects(ram)) {
                enemy->life = 0;
                addBombEfx(ex, ey, enemy->kind);
                takeOut(enemy);
            }
        } else if (body.intersects(enemy->hitRect)) {
            // The shield takes the enemy with it; a hit that hurts her leaves it flying.
            if (loseLife("role_dead.wav") == Harm::absorbed) {
                enemy->life = 0;
                addBombEfx(ex, ey, enemy->kind);
                takeOut(enemy);
            }
            if (app.roleDead) return false;
        }

        if (enemy->position().x >= winSize.width) continue;
        for (const Shot& shot : shots) {
            if (!enemy->isVisible()) break;
            QM_Bullet* bullet = shot.bullet.get();
            if (!bullet->isVisible() || !shot.box.intersects(enemy->hitRect)) continue;
            if (shot.hit->oncePerSerial) {
                if (enemy->lastHitSerial == bullet->serial) continue;
                enemy->lastHitSerial = bullet->serial;
            }
            hitEnemy(enemy, bullet, *shot.hit);
        }
    }
    sweep::removeHidden(enemyLayer);
    return true;
}

// Rockets and enemy shots hurt her even in a sprint, and whatever touches her is used up.
void QM_Game::bulletPass() {
    const QM_Fj* hero = app.roleSprite;
    const kite::Rect small = battle_rules::smallBox(hero->position());
    for (const auto& ref : sweep::snapshot<QM_Bullet>(bulletBatch)) {
        QM_Bullet* bullet = ref.get();
        if (!bullet->isVisible()) continue;
        bool touches = false;
        if (bullet->kind == shot_kind::kRocket)
            touches = battle_rules::rocketBox(bullet->position()).intersects(hero->hitRect);
        else if (shot_kind::isEnemy(bullet->kind))
            touches = battle_rules::enemyShotBox(bullet->position()).intersects(small);
        if (!touches) continue;
        loseLife("yunshi_dead.wav");
        takeOut(bullet);
    }
    sweep::removeHidden(bulletBatch);
}

void QM_Game::itemPass() {
    const QM_Fj* hero = app.roleSprite;
    const kite::Vec2 hp = hero->position();
    const kite::Rect body = battle_rules::bodyBox(hp);
    for (const auto& ref : sweep::snapshot<QM_Item>(itemLayer)) {
        QM_Item* item = ref.get();
        if (!item->isVisible()) continue;
        pullItem(item, hp, hero->magnetOn);
        if (!item->boundingBox().intersects(body)) continue;
        item->setVisible(false);
        pickUp(item);
    }
    sweep::removeHidden(itemLayer);
}
