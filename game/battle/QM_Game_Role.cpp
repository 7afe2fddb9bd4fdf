// The heroine on her dragon and her two pets.
#include <cmath>
#include <cstdio>

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/base/Log.h"
#include "engine/scene/ColorLayer.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/Kinds.h"
#include "game/battle/content/QM_Fj.h"
#include "game/battle/content/QM_Sp.h"
#include "game/state/QM_App.h"

namespace {

constexpr int kRoleZ = 13;
constexpr int kPetZ = 9;

struct PetSide {
    const char* log;
    const char* frame;
    const char* animation;
    float dx;  // from the heroine's starting point; every pet stands 40 below her
};
constexpr PetSide LEFT_PET{"left", "pet1_0.png", "pet1_", -120};
constexpr PetSide RIGHT_PET{"right", "pet2_0.png", "pet2_", 120};

}  // namespace

void QM_Game::addRole() {
    char frame[32];
    std::snprintf(frame, sizeof frame, "role_dra%d_0.png", app.roleIndex);
    app.roleSprite = QM_Fj::createNode(frame, app.roleIndex + 10);
    QM_Fj* hero = app.roleSprite;
    if (!hero) return;
    hero->setPosition(200, winSize.height / 2);
    gameLayer->addChild(hero, kRoleZ);
    hero->setScale(0.8f);
    roleActFly(nullptr);

    // The pets take their places once and keep them: they never move, fire or collide.
    const kite::Vec2 start = hero->position();
    auto addPet = [&](const PetSide& side, int index) -> QM_Sp* {
        kite::log("%s", side.log);
        QM_Sp* pet = QM_Sp::createNode(this, side.frame, enemy_kind::kFirstPet + index, false);
        if (!pet) return nullptr;
        pet->setPosition(start.x + side.dx, start.y - 40);
        gameLayer->addChild(pet, kPetZ);
        if (kite::Animation* animation = loadAct(side.animation, 4, 0.1f))
            pet->runAction(kite::RepeatForever::create(kite::Animate::create(animation)));
        pet->setScale(1.5f);
        return pet;
    };
    leftPet = app.leftPetHave ? addPet(LEFT_PET, app.leftPetIndex) : nullptr;
    rightPet = app.rightPetHave ? addPet(RIGHT_PET, app.rightPetIndex) : nullptr;
}

// Also the call-back after the special-shot pose: the node is not used.
void QM_Game::roleActFly(kite::Node*) {
    if (!app.roleSprite) return;
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "role_dra%d_", app.roleIndex);
    if (kite::Animation* animation = loadAct(prefix, 4, 0.1f))
        app.roleSprite->runAction(kite::RepeatForever::create(kite::Animate::create(animation)));
}

float QM_Game::distancePoint(float x1, float y1, float x2, float y2) const {
    return std::hypot(x1 - x2, y1 - y2);
}
