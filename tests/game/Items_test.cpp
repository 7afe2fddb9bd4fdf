/*
 * Runs real battles step by step and checks what happens when items are touched, pulled in by the
 * magnet or dropped by destroyed enemies. SetUp() starts a battle for each test, and the tests
 * that loop over cases call begin() again so that no gold, power-up or sound carries over from one
 * case to the next. A test then places an item beside the heroine or lets the game drop one,
 * advances the battle with updates() or advanceSeconds(), and reads the result from the battle,
 * the hero, the shared app record and the recorded audio calls. Items that may leave the scene are
 * held in a RefPtr so they can still be examined afterwards.
 */
#include <algorithm>
#include <cmath>

#include "engine/scene/DigitLabel.h"
#include "game/battle/content/BattleRules.h"
#include "tests/game/BattleFixture.h"
#include "tests/game/CollisionField.h"

namespace {

using kite::Vec2;

// Offsets and distances in the tests are measured from here. Its y of 150 is also the height an
// enemy must exceed to drop anything.
constexpr Vec2 kHero{200, 150};

struct Items : BattleFixture {
    // begin() replaces this with the new battle, so read it again after each begin() instead of
    // keeping a copy.
    QM_Game* g = nullptr;

    // The battle is handed over through g because ASSERT_NE can only be used in a function that
    // returns void.
    void begin(int dragon = 0) {
        g = startBattle(1, [dragon](QM_App& a) { a.roleIndex = dragon; });
        ASSERT_NE(g, nullptr);
        hero()->setPosition(kHero);
        // Sound must be on or no pickup would be recorded. The list is cleared last, so sounds()
        // counts only what follows the set-up.
        QM_App::share()->soundOn = true;
        h.audio.calls.clear();
    }
    void SetUp() override { begin(); }
    int sounds() const {
        return static_cast<int>(std::count_if(h.audio.calls.begin(), h.audio.calls.end(),
                                              [](const auto& c) { return c.op == "effect"; }));
    }
    // Compares whole calls, so the same name under another operation does not count.
    bool heard(const char* sound) const {
        return std::count(h.audio.calls.begin(), h.audio.calls.end(),
                          kite::RecordingAudio::Call{"effect", std::string("sound/") + sound}) > 0;
    }
};

// What each item gives when she touches it, with its flash and sound.
TEST_F(Items, PickupsByKind) {
    // The gold is the battle's total, which starts at 0. Kind 1 pays 1 with dragons 0 and 1 but 2
    // with dragon 2; kinds 3, 4 and 5 pay nothing.
    struct Case {
        int kind, dragon, gold;
        const char* flash;
        const char* sound;
    } cases[] = {
        {1, 0, 1, "eat", "get_coin.wav"},      {1, 2, 2, "eat", "get_coin.wav"},
        {1, 1, 1, "eat", "get_coin.wav"},      {7, 0, 10, "eat_item", "get_bs.wav"},
        {8, 2, 20, "eat_item", "get_bs.wav"},  {3, 0, 0, "eat_item", "get_item.wav"},
        {4, 3, 0, "eat_item", "get_item.wav"}, {5, 0, 0, "eat_item", "get_item.wav"},
    };
    for (const Case& c : cases) {
        begin(c.dragon);
        kite::RefPtr<QM_Item> item(collide::item(g, c.kind, kHero));
        // The item lies exactly on her, so a single update must be enough to take it.
        updates(1);
        EXPECT_EQ(item->parent(), nullptr) << c.kind;
        EXPECT_EQ(g->battleGold, c.gold) << c.kind << " dragon " << c.dragon;
        EXPECT_EQ(g->goldLabel->string(), std::to_string(c.gold)) << c.kind;
        EXPECT_TRUE(heard(c.sound)) << c.kind;
        // Together with heard() this shows that the right sound played once and no other sound
        // came with it.
        EXPECT_EQ(sounds(), 1) << c.kind;
        EXPECT_EQ(collide::effects(g, c.flash), 1) << c.kind;
    }
}

// The power-ups show their sign above her, except in a sprint; the item still works there.
TEST_F(Items, MagnetAndDoubleShot) {
    // A null sign means that no sign may appear, as in the two sprint rows.
    struct Case {
        int kind;
        bool sprint;
        const char* sign;
    } cases[] = {
        {4, false, "fly_buff1.png"}, {4, true, nullptr}, {5, false, "fly_buff4.png"}, {5, true, nullptr}};
    for (const Case& c : cases) {
        begin();
        if (c.sprint) g->super_move(400, 5);
        collide::item(g, c.kind, kHero);
        updates(1);
        EXPECT_EQ(c.kind == 4 ? hero()->magnetOn : hero()->doubleShot, true) << c.kind;
        EXPECT_EQ(c.kind == 4 ? g->gotItem4 : g->gotItem5, true) << c.kind;
        // All three signs are counted each time, so a wrong sign fails as well as a missing one.
        // The null test comes first, which keeps std::string from being built from a null pointer.
        for (const char* sign : {"fly_buff0.png", "fly_buff1.png", "fly_buff4.png"})
            EXPECT_EQ(collide::effects(g, sign), c.sign && std::string(c.sign) == sign ? 1 : 0)
                << c.kind << " sprint " << c.sprint << " " << sign;
    }
}

TEST_F(Items, TheSprintItemStartsASprintButVanishesSilentlyInOne) {
    for (bool sprinting : {false, true}) {
        begin();
        QM_App* a = QM_App::share();
        if (sprinting) g->super_move(400, 5);
        // super_move() may already have made a sound, so the list is emptied again before the item
        // is placed.
        h.audio.calls.clear();
        kite::RefPtr<QM_Item> item(collide::item(g, 6, kHero));
        updates(1);
        EXPECT_EQ(item->parent(), nullptr) << sprinting;
        EXPECT_TRUE(a->fastMode) << sprinting;
        // A running sprint keeps its length of 400; the item does not shorten it to its own 40.
        EXPECT_EQ(a->fastLength, sprinting ? 400 : 40) << sprinting;
        EXPECT_EQ(g->gotItem6, !sprinting);
        EXPECT_EQ(collide::effects(g, "fly_buff0.png"), sprinting ? 0 : 1);
        EXPECT_EQ(collide::effects(g, "eat_item"), sprinting ? 0 : 1);
        EXPECT_EQ(heard("get_cc.wav"), !sprinting);
        EXPECT_EQ(sounds(), sprinting ? 0 : 2) << "the sprint's own sound and the pickup";
    }
}

// Items only meet her body box: 25 to either side, 50 up and down, edges included.
TEST_F(Items, PickupReach) {
    // A coin reaches 20 from its centre, so the limits are 25 + 20 = 45 sideways and 50 + 20 = 70
    // up or down. One point more on either axis must miss.
    struct Case {
        Vec2 offset;  // of a 40 x 40 coin's centre from hers
        bool taken;
    } cases[] = {{{45, 0}, true}, {{46, 0}, false}, {{-45, 0}, true},
                 {{0, 70}, true}, {{0, 71}, false}, {{0, -71}, false}};
    for (const Case& c : cases) {
        begin();
        hero()->setPosition(kHero);
        collide::item(g, 1, {kHero.x + c.offset.x, kHero.y + c.offset.y});
        updates(1);
        EXPECT_EQ(g->battleGold, c.taken ? 1 : 0) << c.offset.x << "," << c.offset.y;
    }
}

// The magnet reaches 320 points; what it catches drops its own flight and homes in on her.
TEST_F(Items, MagnetReachAndPull) {
    for (float distance : {320.0f, 321.0f}) {
        begin();
        // Switches her magnet on directly, without a magnet item that would add its own effects.
        hero()->tempFun3();
        QM_Item* item = collide::item(g, 1, {kHero.x, kHero.y + distance});
        updates(1);
        // Read after one update, while a coin 320 away is still on its way. After ten more it may
        // be gone, so the next check goes by the gold.
        EXPECT_EQ(item->attracted, distance <= 320) << distance;
        updates(10);
        EXPECT_EQ(g->battleGold, distance <= 320 ? 1 : 0) << distance;
    }
}

// Caught, an item outlives its flight and follows her wherever she goes until she has it.
TEST_F(Items, AnAttractedItemFollowsHer) {
    hero()->tempFun3();
    // 200 across and 200 up is about 283 away, inside the magnet's 320, so the first update must
    // catch it.
    g->dropItem(static_cast<int>(kHero.x) + 200, static_cast<int>(kHero.y) + 200);
    auto dropped = collide::items(g);
    ASSERT_EQ(dropped.size(), 1u);
    kite::RefPtr<QM_Item> item(dropped[0]);
    // The flight has to be there first, or its absence after the catch would prove nothing.
    ASSERT_NE(item->actionByTag(QM_Item::kFlightTag), nullptr);
    updates(1);
    ASSERT_TRUE(item->attracted);
    EXPECT_EQ(item->actionByTag(QM_Item::kFlightTag), nullptr);
    // She keeps to the far side of it for longer than its flight would have lasted.
    for (int i = 0; i < 90; ++i) {
        const Vec2 p = item->position();
        // Keeps her at least 300 away sideways, far beyond the 45 a pickup needs. With the item at
        // x 400 she stands at 800; once it passes 500 she jumps back to 150.
        hero()->setPosition(p.x < 500 ? 800 : 150, p.y < 320 ? 500 : 120);
        updates(1);
        ASSERT_NE(item->parent(), nullptr) << "update " << i;
    }
    const Vec2 before = item->position();
    // Up and to the right by more than the pickup reach, so the item has to move on both axes
    // before it can be taken.
    hero()->setPosition(before.x + 200, before.y + 100);
    h.advanceSeconds(0.1);
    const Vec2 after = item->position();
    EXPECT_GT(after.x, before.x);
    EXPECT_GT(after.y, before.y);
    updates(5);
    EXPECT_EQ(item->parent(), nullptr) << "she has it at last";
}

// A destroyed enemy drops only above her: its draw picks the item, which drifts left for 2.5 s and
// is gone.
TEST_F(Items, TheDropOfADestroyedEnemy) {
    // She stands at y 150: enemies at 150 and 149 drop nothing, one at 151 does. The other rows
    // vary the seed and the distance, which both go into the choice of kind.
    struct Case {
        long seed;
        float enemyY;
        int distance;
    } cases[] = {{1, 150, 0},    {1, 149, 0}, {1, 151, 0},   {2, 400, 0},
                 {3, 400, 9000}, {4, 400, 0}, {5, 400, 6000}};
    for (const Case& c : cases) {
        begin();
        g->paused = true;  // only the drop happens
        g->moveDistance = c.distance;
        // Seeding twice gives the test the same number the drop will draw. This holds only while
        // the drop's draw is the first lrand48() call after the seeding; another draw before it
        // would shift the sequence.
        srand48(c.seed);
        const long draw = lrand48();
        srand48(c.seed);
        g->addBombEfx(600, static_cast<int>(c.enemyY), 100);
        const auto dropped = collide::items(g);
        if (c.enemyY <= kHero.y) {
            EXPECT_TRUE(dropped.empty()) << c.enemyY;
            continue;
        }
        ASSERT_EQ(dropped.size(), 1u) << c.seed;
        kite::RefPtr<QM_Item> item(dropped[0]);
        const int kind = battle_rules::dropKind(draw, c.distance);
        EXPECT_EQ(item->kind, kind) << c.seed;
        EXPECT_EQ(item->resourceName(), battle_rules::itemPicture(kind)) << c.seed;
        EXPECT_EQ(item->position(), Vec2(600, c.enemyY));
        ASSERT_NE(item->actionByTag(QM_Item::kFlightTag), nullptr);
        h.advanceSeconds(1.25);
        // Half of the 2.5 s flight has passed, so the item has covered half of its path, which is
        // the screen width plus 100. Its height must not change.
        EXPECT_NEAR(item->position().x, 600 - (g->winSize.width + 100) / 2, 8) << c.seed;
        EXPECT_FLOAT_EQ(item->position().y, c.enemyY);
        // 1.25 + 1.3 = 2.55 s, just past the end of the flight.
        h.advanceSeconds(1.3);
        EXPECT_EQ(item->parent(), nullptr) << c.seed;
    }
}

}  // namespace
