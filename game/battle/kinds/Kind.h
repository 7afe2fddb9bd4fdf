#pragma once
#include <span>

#include "game/battle/content/BattleTables.h"

class QM_Game;
class QM_Sp;

// Each special enemy kind (120-125) and each boss (200, 201) keeps all its rules in one file of this
// folder: its spawn and action loop (QM_Game operations defined there) and the rules below, which the
// battle looks up by kind wherever it would otherwise ask for one kind by number. The regular kinds
// 100-109 have no file: they are rows of the battle's tables.
namespace kinds {

// A kind the field sends on its own timeline once the distance has grown.
struct Wave {
    int afterDistance;  // its timer counts while moveDistance exceeds this
    int period;         // it comes when the timer exceeds this
    int QM_Game::*timer;
    void (QM_Game::*spawn)();
    // One at a time on the field: set by its spawn, released by its death. A new battle and every
    // sprint release it too (releaseLocks). nullptr: never held back.
    bool QM_Game::*lock = nullptr;
};

struct Kind {
    int kind;
    HitBox box;                              // its collision box
    const Wave* wave = nullptr;              // nullptr: another rule spawns it
    void (*made)(QM_Sp& enemy) = nullptr;    // once, when the enemy is made, before its life is set
    void (*update)(QM_Sp& enemy) = nullptr;  // its own step of every enemy update
    // Its step of addBombEfx when one is destroyed at (x, y).
    void (*destroyed)(QM_Game& game, int x, int y) = nullptr;
};

// The kind's rules; nullptr for a regular kind, a pet or any other number.
const Kind* find(int kind);

// Every special kind and boss, by kind number; the special waves are timed in this order.
std::span<const Kind* const> all();

// A new battle: every special wave's timer starts full, so each comes in the very update its
// distance is passed, and no lock is held.
void resetWaves(QM_Game& game);
void releaseLocks(QM_Game& game);

// Each kind's file defines its own.
extern const Kind KIND_120, KIND_121, KIND_122, KIND_123, KIND_124, KIND_125, KIND_200, KIND_201;

}  // namespace kinds
