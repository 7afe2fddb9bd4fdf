/*
 * Checks how single enemies behave over their own updates and actions, while the battle around
 * them is held. A typical test places a sprite of a chosen kind, writes its state fields directly,
 * lets its updateSp timer fire a set number of times and reads back position, colour, children or
 * parent. The fixture starts a level 1 battle before each test, and one test replaces it with a
 * boss level. Tests that loop over a table take each enemy off the field before the next case, so
 * that cases do not mix. The last test leaves the enemies aside and checks how animations are
 * shared during a battle and after it.
 */
#include <cstdlib>
#include <set>
#include <string>

#include "engine/action/TimedActions.h"
#include "engine/base/RefCounted.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/battle/Spawn.h"
#include "game/ui/AnimationLoader.h"
#include "tests/game/BattleField.h"
#include "tests/game/BattleFixture.h"

namespace {

// A running battle whose own update is held, so that only the enemies' own updates and actions run:
// no waves arrive and the heroine does not fire.
struct EnemyTest : BattleFixture {
    // Null when the battle could not be started. SetUp does not fail by itself, so each test
    // asserts on this pointer before using it.
    QM_Game* g = nullptr;
    void SetUp() override { g = battle(1); }
    QM_Game* battle(int level) {
        QM_Game* game = startBattle(level);
        if (game) game->paused = true;
        return game;
    }
    // Counts firings of the timer of sp, but the clock is common: other enemies on the field get
    // their updates in the same time. Two tests below rely on this.
    void spUpdates(QM_Sp* sp, int n) { h.advanceTimer(sp, "updateSp", n); }
    // The cast is unchecked, so n must really be a sprite.
    static std::string frameOf(kite::Node* n) { return static_cast<kite::Sprite*>(n)->resourceName(); }
};

// The rectangles are written for an enemy at (500, 300). Kind 101 has an 80 x 80 box centred
// there, so its corner is 500 - 40 = 460 and 300 - 40 = 260. Kind 201 is the uneven one: 385 to
// 715 is centred on 550, 50 to the right of the enemy.
TEST_F(EnemyTest, LifeFromTheKindAndAHitRectThatFollowsTheEnemy) {
    ASSERT_NE(g, nullptr);
    struct Case {
        int kind;
        const char* picture;
        int life;
        kite::Rect around500x300;  // empty: the bounding box
    } cases[] = {
        {101, nullptr, 50, {460, 260, 80, 80}},     {109, nullptr, 100, {460, 260, 80, 80}},
        {120, nullptr, 400, {440, 240, 120, 120}},  {121, nullptr, 300, {455, 255, 90, 90}},
        {125, nullptr, 150, {450, 250, 100, 100}},  {200, nullptr, 4000, {400, 200, 200, 200}},
        {201, nullptr, 6000, {385, 200, 330, 200}}, {20, "enemy0_0.png", 0, {}},
    };
    for (const Case& c : cases) {
        QM_Sp* sp = field::place(g, c.kind, {500, 300}, c.picture);
        ASSERT_NE(sp, nullptr) << c.kind;
        EXPECT_EQ(sp->maxLife, c.life) << c.kind;
        EXPECT_EQ(sp->life, c.life) << c.kind;
        EXPECT_EQ(sp->waveId, -1);
        EXPECT_EQ(sp->lastHitSerial, -1);
        // The hit rectangle is filled by an update, so one must run before it is compared.
        spUpdates(sp, 1);
        // The bounding box has to be read here, before the enemy is moved, because the later
        // checks measure the shift from it.
        const kite::Rect expected = c.around500x300.size.width > 0 ? c.around500x300 : sp->boundingBox();
        EXPECT_EQ(sp->hitRect, expected) << c.kind;
        // The rectangle is refreshed from the position at every update.
        sp->setPosition(600, 250);
        // From (500, 300) to (600, 250) is +100 and -50, so the left edge of kind 101 goes from
        // 460 to 560 and its lower edge from 260 to 210.
        spUpdates(sp, 1);
        EXPECT_FLOAT_EQ(sp->hitRect.minX(), expected.minX() + 100) << c.kind;
        EXPECT_FLOAT_EQ(sp->hitRect.minY(), expected.minY() - 50) << c.kind;
        sp->removeFromParent(true);
    }
}

TEST_F(EnemyTest, TheFogOverlayWaitsHiddenAtTheCentre) {
    ASSERT_NE(g, nullptr);
    QM_Sp* sp = field::place(g, 104, {500, 300});
    kite::Node* fog = sp->childByTag(QM_Sp::kFogTag);
    ASSERT_NE(fog, nullptr);
    EXPECT_FALSE(fog->isVisible());
    EXPECT_EQ(fog->zOrder(), 10);
    EXPECT_FLOAT_EQ(fog->scale(), 2.0f);
    // A child's position is in its parent's coordinates, so half the content size is the middle of
    // the enemy wherever it stands.
    EXPECT_EQ(fog->position(), kite::Vec2(sp->contentSize().width / 2, sp->contentSize().height / 2));
    EXPECT_EQ(frameOf(fog), "duwu0_efx0.png");
    // The overlay's action already runs while it is hidden, so showing it takes no more than
    // making it visible.
    EXPECT_GT(fog->runningActionCount(), 0u);
}

TEST_F(EnemyTest, TheLifeBarShowsOnceHurtAtLifeOverMaxLife) {
    ASSERT_NE(g, nullptr);
    g->moveDistance = 500;  // the first slot of the wave is a kind-101 enemy
    // Called by hand because the held battle sends no waves.
    g->addEnemy(0);
    const auto found = field::enemies(g, 101);
    ASSERT_EQ(found.size(), 1u);
    QM_Sp* sp = found[0];
    kite::Node* frame = sp->childByTag(QM_Sp::kLifeFrameTag);
    kite::Node* bar = sp->childByTag(QM_Sp::kLifeBarTag);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(bar, nullptr);
    const float centre = sp->contentSize().width / 2;
    // The bar starts 4 to the right of its frame. The frame's anchor is the middle of its left
    // edge, so these offsets are measured to that edge and not to its centre.
    EXPECT_EQ(frame->position(), kite::Vec2(centre - 56, 0));
    EXPECT_EQ(bar->position(), kite::Vec2(centre - 52, 0));
    EXPECT_EQ(frame->anchorPoint(), kite::Vec2(0, 0.5f));
    EXPECT_EQ(frame->zOrder(), 2);
    EXPECT_EQ(bar->zOrder(), 3);
    EXPECT_EQ(frameOf(frame), "enemy_hp0.png");
    EXPECT_EQ(frameOf(bar), "enemy_hp1.png");

    // At full life the bar must stay hidden however many updates pass.
    spUpdates(sp, 3);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(bar->isVisible());

    sp->life = 49;  // one hit of a level-0 shot
    spUpdates(sp, 1);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(bar->scaleX(), 49.0f / 50.0f);
    // The bar alone shrinks, here to 0.98; the frame keeps its full width to show what is lost.
    EXPECT_FLOAT_EQ(frame->scaleX(), 1.0f);
}

TEST_F(EnemyTest, SpecialEnemiesShowTheirBarAboveButKind125NeverDoes) {
    ASSERT_NE(g, nullptr);
    g->addEnemy_21();
    g->addEnemy_25(600, 300);
    QM_Sp* special = field::enemies(g, 121).at(0);
    QM_Sp* thrown = field::enemies(g, 125).at(0);
    // A third of the life leaves kind 121 with 100 of 300 and kind 125 with 50 of 150, so both are
    // hurt and a missing bar cannot be put down to full life.
    for (QM_Sp* sp : {special, thrown}) sp->life = sp->maxLife / 3;
    // These updates also bring the special enemy's bar up to date, since both timers run on the
    // same clock.
    spUpdates(thrown, 2);
    kite::Node* bar = special->childByTag(QM_Sp::kLifeBarTag);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(bar->position().y, 10);
    EXPECT_FLOAT_EQ(bar->scaleX(), 100.0f / 300.0f);
    for (int tag : {QM_Sp::kLifeFrameTag, QM_Sp::kLifeBarTag}) {
        kite::Node* part = thrown->childByTag(tag);
        // Kind 125 may have no bar at all or have a hidden one; either passes.
        EXPECT_TRUE(part == nullptr || !part->isVisible()) << tag;
    }
}

// The limit is strict: at -200 an enemy stays, at -201 it goes. Kinds 200 and 201 are exempt, even
// at -600.
TEST_F(EnemyTest, RegularAndSpecialEnemiesAreRemovedOnlyBeyondMinus200) {
    ASSERT_NE(g, nullptr);
    struct Case {
        int kind;
        float x;
        bool hidden;
        bool removed;
    } cases[] = {
        {100, -199, false, false}, {100, -200, false, false}, {100, -201, false, true},
        {121, -201, false, true},  {125, -260, false, true},  {200, -300, false, false},
        {201, -600, false, false}, {100, -300, true, false},  // a hidden one waits for the battle's clean-up
    };
    for (const Case& c : cases) {
        // The reference keeps the sprite alive after the field lets go of it, so its parent, timer
        // and visibility can still be read.
        kite::RefPtr<QM_Sp> sp = field::place(g, c.kind, {c.x, 300});
        ASSERT_TRUE(sp);
        sp->setVisible(!c.hidden);
        h.advanceSeconds(0.04);  // one update of its own; a removed enemy's timer ends with it
        EXPECT_EQ(sp->parent() == nullptr, c.removed) << c.kind << " at " << c.x;
        EXPECT_EQ(sp->isScheduled("updateSp"), !c.removed) << c.kind << " at " << c.x;
        if (c.removed) {
            EXPECT_FALSE(sp->isVisible());
        }
        sp->removeFromParent(true);
    }
}

// An enemy whose flight ends wholly out of sight (1067 x 640) leaves then, uncounted; one that
// stops where any of it still shows stays, and so does a boss wherever it is.
TEST_F(EnemyTest, AFlightThatEndsOutOfSightTakesTheEnemyAwayUncounted) {
    ASSERT_NE(g, nullptr);
    QM_App* app = QM_App::share();
    const struct {
        int kind;
        // Where the flight ends, as a position on the field and not as a distance. The ends at x =
        // -150 lie inside the -200 limit of the test above, so an enemy leaving there is taken
        // away by the end of its flight and not by that limit.
        kite::Vec2 end;
        bool leaves;
    } cases[] = {
        {100, {500, 300}, false}, {100, {-10, 300}, false},  {121, {-150, 300}, true},
        {100, {-150, 300}, true}, {100, {500, -400}, true},  {120, {1300, 300}, true},
        {122, {500, 700}, true},  {200, {-150, 300}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " at " + std::to_string(c.end.x) + ", " +
                     std::to_string(c.end.y));
        kite::RefPtr<QM_Sp> sp = field::place(g, c.kind, {600, 300});
        ASSERT_TRUE(sp);
        // Read anew for each case, as the checks below want both counters unchanged whether the
        // enemy leaves or stays.
        const int kills = app->statTotalKill, progress = g->missionProgress;
        // MoveBy takes a distance, so the start is subtracted: an end of (-150, 300) becomes a
        // move of (-750, 0).
        sp->runAction(spawn::flight(kite::MoveBy::create(0.1f, c.end - kite::Vec2{600, 300})));
        // Half of the 0.1 s flight. The next advance brings the total to 0.15 s, past its end.
        h.advanceSeconds(0.05);
        EXPECT_EQ(sp->parent(), g->enemyLayer) << "not before its flight ends";
        h.advanceSeconds(0.1);
        EXPECT_EQ(sp->parent() == nullptr, c.leaves);
        EXPECT_EQ(sp->isVisible(), !c.leaves);
        EXPECT_EQ(app->statTotalKill, kills);
        EXPECT_EQ(g->missionProgress, progress);
        sp->removeFromParent(true);
    }
}

TEST_F(EnemyTest, NothingHappensUntilTheBattleRuns) {
    ASSERT_NE(g, nullptr);
    QM_App::share()->battleRunning = false;
    // At -300 a regular enemy would be removed by its first update if the battle were running, so
    // its staying shows that the update did nothing.
    kite::RefPtr<QM_Sp> sp = field::place(g, 100, {-300, 300});
    sp->life = 1;
    spUpdates(sp.get(), 2);
    EXPECT_EQ(sp->parent(), g->enemyLayer);
    EXPECT_EQ(sp->hitRect, kite::Rect{});
}

// The tint needs both a regular kind and the chilled flag: kind 107 lacks the flag, while kinds
// 121 and 200 have it and stay white.
TEST_F(EnemyTest, OnlyChilledRegularEnemiesTurnBlue) {
    ASSERT_NE(g, nullptr);
    struct Case {
        int kind, chilled;
        kite::Rgb colour;
    } cases[] = {
        {100, 1, {97, 138, 255}}, {107, 0, kite::kWhite}, {121, 1, kite::kWhite}, {200, 1, kite::kWhite}};
    for (const Case& c : cases) {
        QM_Sp* sp = field::place(g, c.kind, {500, 300});
        sp->chilled = c.chilled;
        spUpdates(sp, 1);
        EXPECT_EQ(sp->color(), c.colour) << c.kind;
        sp->removeFromParent(true);
    }
}

TEST_F(EnemyTest, DriftersTurnRoundAtTheEdges) {
    ASSERT_NE(g, nullptr);
    // The upper turning point depends on the window's height; the lower one is fixed at 100.
    const float top = g->winSize.height - 100;
    struct Case {
        int kind;
        bool moving;
        float y;
        bool down;
        float y1;    // after one update
        bool down1;  // direction after it
    } cases[] = {
        {200, true, 100, true, 95, false},
        {201, true, 100, true, 95, false},
        {123, true, 100, true, 95, false},
        {200, true, top, false, top + 5, true},
        {123, true, top - 5, false, top, true},
        {201, true, 300, false, 305, false},
        {200, true, 300, true, 295, true},
        {201, true, 105, true, 100, false},
        {200, false, 100, true, 100, true},
        {121, true, 100, true, 100, true},  // only bosses and kind 123 drift
    };
    // An update first moves the drifter by 5 and then compares. From 105 downwards it reaches 100,
    // which already counts as the edge, so it turns. From 100 it still goes down to 95 before
    // turning. The upper edge mirrors this.
    for (const Case& c : cases) {
        QM_Sp* sp = field::place(g, c.kind, {500, c.y});
        sp->moving = c.moving;
        sp->bobDown = c.down;
        spUpdates(sp, 1);
        EXPECT_FLOAT_EQ(sp->position().y, c.y1) << c.kind << " from " << c.y;
        EXPECT_EQ(sp->bobDown, c.down1) << c.kind << " from " << c.y;
        EXPECT_FLOAT_EQ(sp->position().x, 500);
        sp->removeFromParent(true);
    }
    // A boss turned at the bottom climbs back on the next update.
    QM_Sp* boss = field::place(g, 200, {500, 100});
    boss->moving = true;
    boss->bobDown = true;
    // The first update goes from 100 to 95 and turns the boss, the second climbs back to 100. It
    // must not turn down again there, although 100 is the edge.
    spUpdates(boss, 2);
    EXPECT_FLOAT_EQ(boss->position().y, 100);
}

TEST_F(EnemyTest, EveryTwoHundredAndOneDriftingUpdatesARollMayTurnTheDrifter) {
    ASSERT_NE(g, nullptr);
    std::set<bool> outcomes;
    for (long seed = 1; seed <= 40; ++seed) {
        // Seeded before the enemy is placed, so that each pass starts from a known state of the
        // random sequence.
        srand48(seed);
        // At 300 two steps of 5 stay far from both edges, so a change of direction can come from
        // the roll alone.
        QM_Sp* sp = field::place(g, 123, {500, 300});
        sp->moving = true;
        sp->bobTick = 199;
        spUpdates(sp, 1);  // the 200th drifting update: no roll yet
        EXPECT_EQ(sp->bobTick, 200);
        EXPECT_FALSE(sp->bobDown);
        // Emptied so that the roll read below belongs to the 201st update and not to an earlier
        // draw.
        h.log.clear();
        spUpdates(sp, 1);  // the 201st rolls
        EXPECT_EQ(sp->bobTick, 0);
        // The roll is read back from the log line "rand = N". The value -1 remains if no such line
        // was written, and the assertion below then stops the test.
        int roll = -1;
        for (const std::string& line : h.log.lines())
            if (line.rfind("rand = ", 0) == 0) roll = std::atoi(line.c_str() + 7);
        ASSERT_GE(roll, 0) << "seed " << seed;
        ASSERT_LT(roll, 100);
        // A roll of 50 does not turn the drifter, 51 does. After a turn bobRoll is 0, otherwise it
        // keeps the roll.
        const bool turned = roll > 50;
        EXPECT_EQ(sp->bobDown, turned) << "roll " << roll;
        EXPECT_EQ(sp->bobRoll, turned ? 0 : roll);
        outcomes.insert(turned);
        sp->removeFromParent(true);
    }
    EXPECT_EQ(outcomes.size(), 2u) << "both a turn and no turn among the seeds";
}

TEST_F(EnemyTest, Kind122FiresAnAimedBulletEvery51Updates) {
    ASSERT_NE(g, nullptr);
    QM_Sp* sp = field::place(g, 122, {700, 300});
    // One update short of the first shot. The next 50 and 1 repeat the check, which shows that the
    // count starts again after a shot.
    spUpdates(sp, 50);
    EXPECT_TRUE(field::bullets(g, 400).empty());
    spUpdates(sp, 1);
    auto shots = field::bullets(g, 400);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->position(), kite::Vec2(700, 300));
    spUpdates(sp, 50);
    EXPECT_EQ(field::bullets(g, 400).size(), 1u);
    spUpdates(sp, 1);
    EXPECT_EQ(field::bullets(g, 400).size(), 2u);
    // Other kinds keep quiet.
    QM_Sp* other = field::place(g, 121, {700, 200});
    // The kind-122 enemy is still on the field and gets these 120 updates too. It goes from 102 to
    // 222 and fires at 153 and 204; the next shot would come at 255.
    spUpdates(other, 120);
    EXPECT_EQ(field::bullets(g, 400).size(), 4u) << "only the kind-122 enemy's two more shots";
}

// The moving flag is what the update reacts to: it steps the index once and clears the flag. The
// index wraps after 7, so 6 gives 7 and 7 gives 0, while 3 without the flag stays 3.
TEST_F(EnemyTest, Kind124MovesOnToTheNextSpotAfterATeleport) {
    ASSERT_NE(g, nullptr);
    struct Case {
        int spot;
        bool moving;
        int next;
    } cases[] = {{0, true, 1}, {6, true, 7}, {7, true, 0}, {3, false, 3}};
    for (const Case& c : cases) {
        QM_Sp* sp = field::place(g, 124, {500, 300});
        sp->spotIndex = c.spot;
        sp->moving = c.moving;
        spUpdates(sp, 1);
        EXPECT_EQ(sp->spotIndex, c.next) << c.spot;
        EXPECT_FALSE(sp->moving);
        sp->removeFromParent(true);
    }
}

TEST_F(EnemyTest, Kind124DrawsItsFirstSpotAtRandom) {
    ASSERT_NE(g, nullptr);
    std::set<int> firsts;
    for (long seed = 1; seed <= 30; ++seed) {
        srand48(seed);
        QM_Sp* sp = field::place(g, 124, {500, 300});
        ASSERT_GE(sp->spotIndex, 0);
        ASSERT_LE(sp->spotIndex, 7);
        firsts.insert(sp->spotIndex);
        sp->removeFromParent(true);
    }
    // At least four different spots among the 30 seeds, which a fixed or nearly fixed start would
    // not give.
    EXPECT_GT(firsts.size(), 3u);
    EXPECT_EQ(field::place(g, 123, {500, 300})->spotIndex, 0);
}

TEST_F(EnemyTest, TheBossBarFollowsTheBossLife) {
    // Started without the battle() helper, which would hold the battle before its first update
    // could bring the boss.
    g = startBattle(10);  // boss 0 comes on the first update
    ASSERT_NE(g, nullptr);
    updates(1);
    g->paused = true;
    auto bosses = field::enemies(g, 200);
    ASSERT_EQ(bosses.size(), 1u);
    kite::Node* fill = g->bossHpLayer->childByTag(QM_Game::kBossFillTag);
    ASSERT_NE(fill, nullptr);
    // Kind 200 has 4000 life, so 1000 left is a quarter of the bar.
    bosses[0]->life = 1000;
    updates(1);
    EXPECT_FLOAT_EQ(fill->scaleX(), 0.25f) << "the battle's update fills it, paused or not";
}

TEST_F(EnemyTest, HitFlashesPlayOnceOnTheEnemy) {
    ASSERT_NE(g, nullptr);
    QM_Sp* sp = field::place(g, 103, {500, 300});
    const size_t before = sp->children().size();
    // One number below and one above the valid range of 0 to 2; both must be ignored without
    // adding a child.
    for (int k : {-1, 3}) sp->addHitEfx(k);
    EXPECT_EQ(sp->children().size(), before) << "no flash for other numbers";
    for (int k = 0; k < 3; ++k) {
        sp->addHitEfx(k);
        ASSERT_EQ(sp->children().size(), before + 1) << k;
        kite::Node* flash = sp->children().back();
        EXPECT_EQ(flash->zOrder(), 800);
        EXPECT_EQ(frameOf(flash), "efx_hit" + std::to_string(k) + "_0.png");
        EXPECT_EQ(flash->position(), kite::Vec2(sp->contentSize().width / 2, sp->contentSize().height / 2));
        // Four frames take 0.2 s, and the extra 0.05 s leaves time for the removal.
        h.advanceSeconds(0.25);  // four frames of 0.05 s, then it is gone
        EXPECT_EQ(sp->children().size(), before) << k;
    }
}

// A busy battle shows dozens of flashes an update: it builds each animation once and shares it, and
// once it has ended nothing is held for it any more.
TEST_F(EnemyTest, ABattleBuildsEachAnimationOnceAndStopsSharingWhenItEnds) {
    ASSERT_NE(g, nullptr);
    using animations::MissingFrame;
    kite::Animation* first = animations::load("efx_hit0_", 4, 0.05f, MissingFrame::Fail);
    ASSERT_NE(first, nullptr);
    // The same pointer proves the sharing. The two loads after it change the pace and then the
    // picture name, and each must give a different animation.
    EXPECT_EQ(animations::load("efx_hit0_", 4, 0.05f, MissingFrame::Fail), first);
    EXPECT_NE(animations::load("efx_hit0_", 4, 0.1f, MissingFrame::Fail), first)
        << "another pace is another animation";
    EXPECT_NE(animations::load("efx_hit1_", 4, 0.05f, MissingFrame::Fail), first);

    // Replacing the scene is what ends the battle. The frames after it let the change take effect,
    // and game() must be null before sharing is tested again.
    h.director().replace(kite::Scene::create(), 0);
    h.advanceFrames(3);
    ASSERT_EQ(game(), nullptr);
    // Compared with a second new load and not with first, whose address could be used again once
    // the battle has let go of it.
    kite::Animation* after = animations::load("efx_hit0_", 4, 0.05f, MissingFrame::Fail);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(animations::load("efx_hit0_", 4, 0.05f, MissingFrame::Fail), after) << "no battle, no sharing";
}

}  // namespace
