#include "hosts/desktop/drive/BattleView.h"

#include "game/battle/content/BattleRules.h"
#include "game/state/QM_App.h"

namespace host::battle_view {
namespace {

using kite::Rect;

// Where her centre must keep out of for `box` not to meet one of her boxes, as the battle's rules
// make it around her centre at the origin.
Rect keepOut(const Rect& box, const Rect& hers) {
    return {box.minX() - hers.maxX(), box.minY() - hers.maxY(), box.size.width + hers.size.width,
            box.size.height + hers.size.height};
}

Rect grown(const Rect& box, kite::Vec2 by) {
    return {box.minX() - by.x, box.minY() - by.y, box.size.width + 2 * by.x, box.size.height + 2 * by.y};
}

}  // namespace

Rect enemyKeepOut(const Rect& enemyHit) {
    return keepOut(enemyHit, battle_rules::bodyBox({}));
}

Rect shotKeepOut(kite::Vec2 shot) {
    return keepOut(battle_rules::enemyShotBox(shot), battle_rules::smallBox({}));
}

Rect rocketKeepOut(kite::Vec2 rocket) {
    return keepOut(grown(battle_rules::rocketBox(rocket), kRocketMargin), battle_rules::heroBox({}));
}

float firepower(int weaponLevel, int roleIndex) {
    using namespace battle_rules;
    // A gun fires once its tick exceeds its limit, and the tick starts again from 0.
    float perSecond = mainShotDamage(weaponLevel) / ((kMainShotAfter + 1) * kUpdateSeconds);
    if (roleIndex >= 0 && roleIndex < QM_App::kDragons)
        perSecond += specialShotDamage(dragonShotKind(roleIndex), kDragonShotLevel) /
                     ((specialShotAfter(roleIndex) + 1) * kUpdateSeconds);
    return perSecond;
}

}  // namespace host::battle_view
