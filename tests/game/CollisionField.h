#pragma once
#include <algorithm>
#include <string>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteGroup.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/QM_Bullet.h"
#include "game/battle/content/QM_Item.h"
#include "game/battle/content/QM_Sp.h"
#include "tests/game/BattleField.h"

// Shots, enemies and items put on a running battle's field by hand, for the collision, pickup and
// destruction tests. Nothing placed here flies on its own.
namespace collide {

// An enemy of the kind at the spot, with its hit box already where its own update puts it.
inline QM_Sp* enemy(QM_Game* game, int kind, kite::Vec2 at) {
    QM_Sp* sp = field::place(game, kind, at);
    if (sp) sp->updateSp(0);
    return sp;
}

// A standing shot of the kind: level 1-3 for the special shots, the weapon level's damage for the
// main shot; the piercing ones take the serial.
inline QM_Bullet* shot(QM_Game* game, int kind, kite::Vec2 at, int level = 1, int serial = 1) {
    static constexpr const char* FRAMES[] = {"b_pet0_0.png", "b_pet1_0.png", "b_pet2_0.png", "b_pet3_0.png"};
    const char* frame = kind >= 100 && kind <= 103 ? FRAMES[kind - 100]
                        : kind >= 400              ? "e_b0.png"
                                                   : "1_1.png";
    QM_Bullet* b = QM_Bullet::createNode(frame, kind);
    if (!b) return nullptr;
    b->level = level;
    b->serial = serial;
    b->setPosition(at);
    game->bulletBatch->addChild(b);
    return b;
}

inline QM_Item* item(QM_Game* game, int kind, kite::Vec2 at) {
    QM_Item* it = QM_Item::createNode("item_coin.png", kind);
    if (!it) return nullptr;
    it->setPosition(at);
    game->itemLayer->addChild(it);
    return it;
}

inline std::vector<QM_Item*> items(const QM_Game* game, int kind = -1) {
    std::vector<QM_Item*> found;
    for (kite::Node* child : game->itemLayer->children())
        if (auto* it = dynamic_cast<QM_Item*>(child); it && (kind < 0 || it->kind == kind))
            found.push_back(it);
    return found;
}

// The effect pictures on the battle layer whose frame name starts with the animation's prefix.
inline int effects(const QM_Game* game, const std::string& prefix) {
    const auto& children = game->gameLayer->children();
    return static_cast<int>(std::count_if(children.begin(), children.end(), [&](kite::Node* n) {
        auto* s = dynamic_cast<kite::Sprite*>(n);
        return s && s->resourceName().starts_with(prefix);
    }));
}

}  // namespace collide
