// Steering the heroine, the sprint and the start-sprint button.
#include <algorithm>

#include "engine/action/TimedActions.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteGroup.h"
#include "game/battle/QM_Game.h"
#include "game/battle/Spawn.h"
#include "game/battle/content/BattleRules.h"
#include "game/battle/content/BattleTables.h"
#include "game/battle/content/QM_Fj.h"
#include "game/battle/kinds/Kind.h"
#include "game/state/QM_App.h"

namespace {

// Touches and steerBy both end in steerRole, which keeps the heroine inside heroBounds. A sprint
// starts in super_move, which stores its length and speed before super_move_ex copies them into
// the app state and clears the field. Steering stays possible during the sprint, because fastMode
// is not among the things that block it.
constexpr float kSweepSeconds = 0.8f;

bool steeringBlocked(const QM_Game& game) {
    return game.paused || game.app.roleDead || game.app.levelCleared;
}

}  // namespace

bool QM_Game::onTouchBegan(const kite::Touch& touch) {
    QM_Fj* hero = app.roleSprite;
    if (steeringBlocked(*this) || !hero) return false;
    // Both starting points stay fixed for the whole drag. A finger that began at 100 with her at
    // 300 puts her at 330 when it reaches 130.
    touchStartX = touch.location.x;
    touchStartY = touch.location.y;
    roleStartX = hero->position().x;
    roleStartY = hero->position().y;
    return true;
}

// She keeps the offset from the finger she had when the touch began.
void QM_Game::onTouchMoved(const kite::Touch& touch) {
    if (steeringBlocked(*this)) return;
    steerRole(roleStartX + (touch.location.x - touchStartX), roleStartY + (touch.location.y - touchStartY));
}

void QM_Game::onTouchEnded(const kite::Touch&) {}

void QM_Game::steerRole(float x, float y) {
    QM_Fj* hero = app.roleSprite;
    if (!hero) return;
    const kite::Rect bounds = battle_rules::heroBounds(winSize);
    // Only her position is clamped, not the drag: a finger that went 50 past the edge must come
    // back 50 before she moves.
    y = std::clamp(y, bounds.minY(), bounds.maxY());
    x = std::clamp(x, bounds.minX(), bounds.maxX());
    hero->setPosition(x, y);
}

void QM_Game::steerBy(float dx, float dy) {
    QM_Fj* hero = app.roleSprite;
    if (steeringBlocked(*this) || !hero) return;
    steerRole(hero->position().x + dx, hero->position().y + dy);
}

void QM_Game::super_move(int length, int speed) {
    sprintLength = length;
    sprintSpeed = speed;
    // While this is set loseLife ignores hits and gameSkill refuses a bomb; super_move_ex clears
    // it once fastMode is on.
    sprintStarting = true;
    super_move_ex();
}

void QM_Game::super_move_ex() {
    app.tw_playEffect("cc_sound0.wav");
    app.statCcNum += 1;
    kinds::releaseLocks(*this);
    app.fastMode = true;
    app.fastTick = 0;
    app.fastLength = sprintLength;
    app.sprintFactor = sprintSpeed;
    sprintStarting = false;
    if (QM_Fj* hero = app.roleSprite)
        for (int tag : QM_Fj::kTrailTags)
            if (kite::Node* trail = hero->childByTag(tag)) trail->setVisible(true);
    // The enemies on screen drop out of the bottom while their own flight goes on, and are gone.
    for (kite::Node* enemy : enemyLayer->children())
        if (enemy->isVisible())
            enemy->runAction(
                spawn::flight(kite::MoveBy::create(kSweepSeconds, {0, -(winSize.height + 300)})));
    // Bullets are only hidden here, so the list does not change while it is walked; bulletPass
    // removes them later.
    for (kite::Node* bullet : bulletBatch->children()) {
        bullet->setVisible(false);
        bullet->stopAllActions();
    }
    kite::log("start_role_move_distance = %d", moveDistance);
}

void QM_Game::gameStartItem(kite::Node* sender) {
    if (!sender || sender->tag() != kStartSprintTag) return;
    app.statTotalUseItem += 1;
    if (startItemShown == 1)
        if (kite::Node* button = childByTag(kStartSprintTag)) button->setVisible(false);
    // The new count is not saved here; gameOver_new writes it.
    app.ccCount -= 1;
    super_move(SPRINT_START.length, SPRINT_START.speed);
}
