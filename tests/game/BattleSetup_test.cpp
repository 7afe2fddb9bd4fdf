#include "engine/scene/Menu.h"
#include "tests/game/BattleFixture.h"

namespace {

using BattleSetup = BattleFixture;

TEST_F(BattleSetup, OneLifeIconPerLife) {
    QM_Game* g = startBattle(1, [](QM_App& a) { a.roleHp = 4; });
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->lives, 4);
    for (int i = 0; i < 4; ++i) {
        kite::Node* icon = g->childByTag(QM_Game::kLifeIconTag + i);
        ASSERT_NE(icon, nullptr) << i;
        EXPECT_FLOAT_EQ(icon->position().x, 10.0f + 50.0f * static_cast<float>(i));
        EXPECT_EQ(icon->zOrder(), 2000);
    }
    EXPECT_EQ(g->childByTag(QM_Game::kLifeIconTag + 4), nullptr);
}

}  // namespace
