// What the bot reads off the battle: its keep-out places are where the battle's own boxes meet her,
// and its firepower is what the battle's guns fire at her weapon level and dragon.
#include "hosts/desktop/drive/BattleView.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/base/RefCounted.h"
#include "game/battle/content/BattleRules.h"
#include "game/battle/content/QM_Bullet.h"
#include "hosts/desktop/drive/Bot.h"
#include "tests/game/BattleFixture.h"

namespace host {
namespace {

using kite::Rect;
using kite::Vec2;

// For every centre on a grid around a danger at the origin: whether the battle says she is hit there.
struct Reach {
    const char* what;
    Rect keepOut;
    std::function<bool(Vec2 centre)> hits;
};

TEST(BattleView, HerCentreIsKeptOutOfExactlyWhereTheBattleHitsHer) {
    const Rect enemy{-40, -30, 80, 60};
    const Reach cases[] = {
        {"enemy body", battle_view::enemyKeepOut(enemy),
         [&](Vec2 c) { return battle_rules::bodyBox(c).intersects(enemy); }},
        {"enemy shot", battle_view::shotKeepOut({}),
         [](Vec2 c) { return battle_rules::enemyShotBox({}).intersects(battle_rules::smallBox(c)); }},
    };
    for (const Reach& r : cases)
        for (float x = -250; x <= 250; x += 5)
            for (float y = -250; y <= 250; y += 5)
                ASSERT_EQ(r.keepOut.contains({x, y}), r.hits({x, y})) << r.what << " at " << x << ", " << y;
}

// Her own box moves only on her update, up to two frames behind a drag at the finger's speed: the
// rocket's keep-out holds every centre from which she would be hit once her box catches up.
TEST(BattleView, ARocketIsGivenABerthForHerBoxThatLagsBehind) {
    const Rect keep = battle_view::rocketKeepOut({});
    const float lag = Bot::kSpeed * 2 / 60;
    int hits = 0;
    for (float x = -300; x <= 300; x += 5)
        for (float y = -150; y <= 150; y += 5) {
            if (!battle_rules::rocketBox({}).intersects(battle_rules::heroBox({x, y}))) continue;
            ++hits;
            for (float dx : {-lag, 0.f, lag}) ASSERT_TRUE(keep.contains({x + dx, y})) << x + dx << ", " << y;
            ASSERT_TRUE(keep.contains({x, y - battle_view::kRocketMargin.y}) &&
                        keep.contains({x, y + battle_view::kRocketMargin.y}))
                << x << ", " << y;
        }
    EXPECT_GT(hits, 100);
    // And no more than that: the free row of a volley stays open.
    EXPECT_FALSE(
        keep.contains({0, battle_rules::rocketBox({}).maxY() + 40 + battle_view::kRocketMargin.y + 1}));
}

// The bot's firepower against what the battle's guns fire over whole rounds of both guns. A double
// shot or the pair of electric balls spread over rows: one shot of each volley meets an enemy on
// her gun's row.
using BattleViewInBattle = BattleFixture;

TEST_F(BattleViewInBattle, TheFirepowerIsWhatHerGunsFire) {
    struct Case {
        int weaponLevel, roleIndex, updates;  // whole rounds of the main gun and the special shot
    };
    for (const Case c :
         {Case{5, 0, 4 * 81}, Case{12, 1, 4 * 31 * 2}, Case{30, 2, 4 * 81}, Case{39, 3, 4 * 151}}) {
        ASSERT_TRUE(startBattle(1, [&](QM_App& record) {
            record.bulletLevel[0] = c.weaponLevel;
            record.roleIndex = c.roleIndex;
        }));
        // Held, so no new shot can come at a gone one's address.
        std::map<const QM_Bullet*, kite::RefPtr<QM_Bullet>> seen;
        float damage = 0;
        for (int i = 0; i < c.updates; ++i) {
            QM_App::share()->roleInvincible = true;  // the battle lasts out the rounds
            updates(1);
            const QM_Bullet* volley[2] = {};  // this update's new main shot and special shot
            for (QM_Bullet* b : bullets(0, 103))
                if (seen.emplace(b, kite::RefPtr<QM_Bullet>(b)).second) volley[b->kind >= 100] = b;
            for (const QM_Bullet* b : volley)
                if (b) damage += battle_rules::shotDamage(b->kind, b->level, b->damage);
        }
        const float measured = damage / (c.updates * battle_rules::kUpdateSeconds);
        EXPECT_NEAR(battle_view::firepower(c.weaponLevel, c.roleIndex), measured, measured * 1e-4f)
            << "weapon level " << c.weaponLevel << ", dragon " << c.roleIndex;
    }
}

}  // namespace
}  // namespace host
