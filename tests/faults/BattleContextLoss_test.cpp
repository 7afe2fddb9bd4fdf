// The GL context goes in the middle of a battle (the phone sends the game to the background and
// back) and the surface comes again through the entry point: every texture is made again under its
// old id, the same scene draws the same picture, and the battle flies on.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/assets/TextureStore.h"
#include "game/app/GameRuntime.h"
#include "tests/game/BattleFixture.h"
#include "tests/gles/Backends.h"
#include "tests/sdl/SdlTestSupport.h"

namespace {

using kite::test::BackendKind;

struct BattleContextLoss : BattleFixture, ::testing::WithParamInterface<BackendKind> {};

std::map<std::string, uint32_t> textureIds() {
    std::map<std::string, uint32_t> ids;
    kite::Director::shared().textures().forEach([&](const kite::Texture& t) { ids[t.name()] = t.backendId; });
    return ids;
}

TEST_P(BattleContextLoss, EveryTextureComesBackAndTheBattleGoesOn) {
    std::string why;
    auto backend = kite::test::GlesBackend::create(GetParam() == BackendKind::GlesTexture, 1067, 640, why);
    ASSERT_NE(backend, nullptr) << why;
    kite::GlesRenderer& r = backend->renderer();
    h.director().setRenderer(&r);
    h.director().setWindowPixels({1067, 640});
    QM_Game* g = startBattle(1);
    ASSERT_NE(g, nullptr);
    updates(120);
    ASSERT_EQ(backend->glErrors(), "") << "the battle so far";

    kite::test::TempDir dir;
    auto draw = [&](const std::string& file) {
        r.invalidate();
        h.director().drawScene();
        EXPECT_TRUE(r.saveScreenshot(dir.file(file)));
        return kite::test::Picture(dir.file(file));
    };
    const kite::test::Picture before = draw("before.png");
    ASSERT_TRUE(before.ok());
    ASSERT_GT(before.litPixels(0, 0, 1067, 640), 1067 * 640 / 2) << "the battle was drawn";
    const std::map<std::string, uint32_t> ids = textureIds();
    const size_t textures = r.textureCount();
    ASSERT_GT(ids.size(), 3u) << "the map, the heroine, the HUD";
    const int distance = g->moveDistance;

    ASSERT_TRUE(backend->context().recreate(why)) << why;
    game_runtime::rendererInit(1067, 640);
    EXPECT_EQ(backend->glErrors(), "") << "the textures made again";
    EXPECT_EQ(r.textureCount(), textures);
    EXPECT_EQ(textureIds(), ids) << "every texture under its old id";
    const kite::test::Picture after = draw("after.png");
    EXPECT_TRUE(after == before) << "the same scene draws the same picture in the new context";

    // The game may pause on coming back; a pause is resumed as the player would, and she flies on.
    if (g->paused) g->resumeGame();
    updates(120);
    EXPECT_EQ(game(), g) << "the battle is still running";
    EXPECT_FALSE(g->gameEnded);
    EXPECT_GT(g->moveDistance, distance) << "the battle goes on";
    EXPECT_EQ(backend->glErrors(), "") << "the battle after the loss";
    EXPECT_GT(draw("later.png").litPixels(0, 0, 1067, 640), 1067 * 640 / 2);
    h.director().setRenderer(&h.renderer);
}

INSTANTIATE_TEST_SUITE_P(Outputs, BattleContextLoss,
                         ::testing::Values(BackendKind::GlesTexture, BackendKind::GlesPbuffer),
                         [](const auto& info) { return std::string(kite::test::nameOf(info.param)); });

}  // namespace
