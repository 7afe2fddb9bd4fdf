/*
 * Feeds the direction keys and the stick into the steering, which beforeFrame reads to move the
 * heroine; a press of pause or bomb goes straight to the battle's button handlers. The battle is
 * looked up anew each time, so no pointer to it is kept past its scene.
 */
#include "hosts/battle/BattleKeys.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "game/battle/QM_Game.h"

namespace host {

QM_Game* runningBattle() {
    kite::Director& director = kite::Director::shared();
    kite::Scene* scene = director.runningScene();
    if (!scene || director.isInTransition()) return nullptr;
    for (kite::Node* child : scene->children())
        if (auto* game = dynamic_cast<QM_Game*>(child)) return game;
    return nullptr;
}

void BattleKeys::key(GameKey key, bool down) {
    // Told even when no battle runs, so a release during a screen change is not lost.
    steering_.key(key, down);
    if (!down || isDirection(key)) return;
    QM_Game* game = runningBattle();
    if (!game) return;
    if (key == GameKey::Pause) {
        game->gamePause(game->childByTag(QM_Game::kPauseButtonTag));
    } else {
        // As a tap on the bomb button: gameSkill's refusals (no stock, cooling, paused) hold.
        game->gameSkill(game->childByTag(QM_Game::kBombButtonTag));
    }
}

void BattleKeys::stickAxis(bool vertical, int value) {
    steering_.stickAxis(vertical, value);
}

void BattleKeys::beforeFrame(double seconds) {
    const kite::Vec2 way = steering_.direction();
    if (way == kite::Vec2{}) return;
    if (QM_Game* game = runningBattle()) {
        // At 1/60 s a frame a full tilt moves her 10 points.
        const float step = kSteerSpeed * static_cast<float>(seconds);
        game->steerBy(way.x * step, way.y * step);
    }
}

}  // namespace host
