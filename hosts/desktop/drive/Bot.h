#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/battle/content/BattleRules.h"

namespace host {

// What the bot sees of a battle at one moment, in design points. Every moving thing carries its
// velocity in points per second, measured from its last two sightings.
struct BotField {
    // A place her centre must not be: a shot, a rocket or an enemy's body grown by her own hit
    // box, so a point inside it is a hit.
    struct Danger {
        kite::Rect keepOut;
        kite::Vec2 velocity;
        // An enemy's body, which her gun can clear out of the way: its own box and life. Shots,
        // rockets and the enemies with no life given (0) cannot be shot down.
        kite::Rect body;
        int life = 0;
        // A rocket keeps its course to the end: it is watched further ahead, with no berth for
        // a guess.
        bool steady = false;
    };
    struct Enemy {
        kite::Vec2 position;
        kite::Vec2 velocity;
        int life = 0;
        bool target = false;  // of the kind the mission counts, or a boss
    };
    struct Item {
        kite::Vec2 position;
        kite::Vec2 velocity;
    };

    kite::Vec2 hero;
    kite::Rect bounds;  // where her centre can go
    float windowWidth = 0;
    float firepower = 0;  // the life per second her guns take from an enemy on her gun's row
    std::vector<Danger> dangers;
    std::vector<Enemy> enemies;
    std::vector<Item> items;
    int bombs = 0;           // in stock
    bool bombReady = false;  // the button would take a tap now
};

// A way she can fly from where she is: straight for `first`, and from `turnAt` seconds on (when it
// comes before the end of the look) straight for `then` from wherever she has got to.
struct BotRoute {
    kite::Vec2 first;
    float turnAt = 1e9f;
    kite::Vec2 then;

    explicit BotRoute(kite::Vec2 goal) : first(goal), then(goal) {}
    BotRoute(kite::Vec2 first, float turnAt, kite::Vec2 then) : first(first), turnAt(turnAt), then(then) {}
    // Where she is t seconds after setting out from `from` at the finger's speed.
    kite::Vec2 at(kite::Vec2 from, float t) const;
    // When she comes to rest at `then`.
    float arrival(kite::Vec2 from) const;
};

// Where to fly next, and whether to bomb the field first.
struct BotMove {
    kite::Vec2 goal;
    bool bomb = false;
    float harm = 0;  // what the best way found meets, as `Bot::danger` counts it
};

// The careful player: of a spread of places she could fly to, it picks the one whose way there
// meets no danger in the next second (rockets, whose course is sure, a few seconds ahead), on the
// row of the nearest enemy ahead (her gun fires a little above her centre), or of an item she can
// reach. When every straight way meets something, it weighs ways with one turn: out of a shot's
// row now and back before the rocket comes, say. It bombs when the field is crowded or
// no way is safe any more. Its few whims (where it likes to hang back, small preferences between
// equal places) come from its own generator, so a run with the same seed replays exactly.
class Bot {
  public:
    // How fast the finger carries her, points per second.
    static constexpr float kSpeed = 1100;
    // Her single shot flies this far above her centre.
    static constexpr float kGunHeight = battle_rules::kMainShotHeight;

    explicit Bot(uint32_t seed);

    BotMove decide(const BotField& field);
    // How much harm the way from the heroine to `goal` meets in the coming second: 0 for none,
    // 1 and more when a danger is met at once.
    static float danger(const BotField& field, kite::Vec2 goal) { return danger(field, BotRoute(goal)); }
    // The same along a route of two legs; the enemies her gun clears are those ahead of where
    // the route ends.
    static float danger(const BotField& field, const BotRoute& route);

  private:
    float preference(const BotField& field, kite::Vec2 goal) const;
    bool crowded(const BotField& field, float bestDanger) const;

    std::mt19937 random_;
    float hangBack_ = 0;  // the x she likes to keep, drifting now and then
    int whimTicks_ = 0;
};

}  // namespace host
