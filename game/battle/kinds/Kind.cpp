/*
 * Looks up the special kinds and bosses in one fixed table, and resets their wave timers and locks
 * through the member pointers each Wave holds.
 */
#include "game/battle/kinds/Kind.h"

#include "game/battle/QM_Game.h"

namespace kinds {
namespace {

constexpr const Kind* ALL[] = {&KIND_120, &KIND_121, &KIND_122, &KIND_123,
                               &KIND_124, &KIND_125, &KIND_200, &KIND_201};
// Must exceed the longest wave period, now 799, for a full timer to be due at once.
constexpr int kFullTimer = 1000;

}  // namespace

const Kind* find(int kind) {
    for (const Kind* k : ALL)
        if (k->kind == kind) return k;
    return nullptr;
}

std::span<const Kind* const> all() {
    return ALL;
}

void resetWaves(QM_Game& game) {
    for (const Kind* k : ALL)
        if (k->wave) game.*k->wave->timer = kFullTimer;
    releaseLocks(game);
}

void releaseLocks(QM_Game& game) {
    for (const Kind* k : ALL)
        if (k->wave && k->wave->lock) game.*k->wave->lock = false;
}

}  // namespace kinds
