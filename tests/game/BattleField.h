#pragma once
#include <cstdio>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/SpriteGroup.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/QM_Bullet.h"
#include "game/battle/content/QM_Sp.h"

// What is on a running battle's field, for the tests of enemies, waves and enemy fire.
namespace field {

inline std::vector<QM_Sp*> enemies(const QM_Game* game, int kind = -1) {
    std::vector<QM_Sp*> found;
    for (kite::Node* child : game->enemyLayer->children())
        if (auto* sp = dynamic_cast<QM_Sp*>(child); sp && (kind < 0 || sp->kind == kind)) found.push_back(sp);
    return found;
}

inline std::vector<QM_Bullet*> bullets(const QM_Game* game, int kind) {
    std::vector<QM_Bullet*> found;
    for (kite::Node* child : game->bulletBatch->children())
        if (auto* b = dynamic_cast<QM_Bullet*>(child); b && b->kind == kind) found.push_back(b);
    return found;
}

// An enemy of the kind made and placed by hand in enemyLayer, with no path or loop running. Its
// picture is that of enemy number kind - 100 (0-9, 20-25, 100, 101) unless one is given.
inline QM_Sp* place(QM_Game* game, int kind, kite::Vec2 at, const char* picture = nullptr) {
    char frame[32];
    std::snprintf(frame, sizeof frame, "enemy%d_0.png", kind - 100);
    QM_Sp* sp = QM_Sp::createNode(game, picture ? picture : frame, kind, false);
    if (!sp) return nullptr;
    sp->setPosition(at);
    game->enemyLayer->addChild(sp);
    return sp;
}

}  // namespace field
