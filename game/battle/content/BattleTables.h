#pragma once
#include <array>

// The battle's numbers.

// Life of the regular enemies (kinds 100-109), the special ones (120-125) and the bosses (200, 201).
constexpr std::array<int, 10> ENEMY_HP{10, 50, 80, 110, 150, 190, 230, 100, 100, 100};
constexpr std::array<int, 10> ENEMY_HP_EX{400, 300, 600, 600, 300, 150, 0, 0, 0, 0};
constexpr std::array<int, 10> ENEMY_HP_BOSS{4000, 6000, 0, 0, 0, 0, 0, 0, 0, 0};

// x offsets of the four slots of a regular wave, by formation.
constexpr std::array<std::array<int, 4>, 10> FORMATIONS{{
    {-40, -20, 0, 20},
    {40, 20, 0, -20},
    {40, -40, 40, -40},
    {-40, 40, -40, 40},
    {-80, -40, 0, 40},
    {80, 40, 0, -40},
    {80, 80, 0, 0},
    {0, 0, 80, 80},
    {0, 80, 80, 0},
    {80, 0, 0, 80},
}};

// Rows and kinds of the regular wave. From `from` on, every slot holds `kind`; the slot that comes
// i-th in the wave's random order takes `nextKind` once the distance reaches upgradeAt[i].
constexpr int kNeverUpgraded = 1 << 30;
struct WaveMakeup {
    int from;
    int kind;
    int nextKind;
    std::array<int, 4> upgradeAt;
};
constexpr std::array<WaveMakeup, 7> WAVE_MAKEUP{{
    {0, 0, 1, {500, 1000, 1500, kNeverUpgraded}},
    {2000, 2, 3, {2250, 2500, 2750, 3000}},
    {3250, 3, 4, {3250, 3500, 3750, 4000}},
    {4250, 4, 5, {4250, 4500, 4750, 5000}},
    {5250, 5, 6, {5250, 5500, 5750, 6000}},
    {6250, 6, 7, {6250, 6500, 6750, 7000}},
    {7250, 7, 7, {kNeverUpgraded, kNeverUpgraded, kNeverUpgraded, kNeverUpgraded}},
}};

// A collision box around an enemy's position: it reaches `left` to the left and `below` downwards.
struct HitBox {
    float left, below, width, height;
};
// The regular kinds' box. The special kinds and the bosses keep theirs with their rules (battle/kinds);
// any other kind hits with its bounding box.
constexpr HitBox REGULAR_HIT_BOX{40, 40, 80, 80};

// The dragon's special shot comes when dragonShotTick exceeds this, by dragon.
constexpr std::array<int, 4> SPECIAL_SHOT_AFTER{80, 30, 80, 150};

// Enemy bullet spreads: kind, frame, flight seconds and the angles of their bullets (degrees; 0 flies
// left, positive leans up).
struct EnemyBulletPattern {
    int kind;
    const char* frame;
    float seconds;
    int count;
    std::array<float, 8> angles;
};
constexpr std::array<EnemyBulletPattern, 6> ENEMY_BULLET_PATTERNS{{
    {400, "e_b0.png", 1.5f, 1, {0}},
    {401, "e_b1.png", 2.0f, 3, {-8, 0, 8}},
    {402, "e_b2.png", 2.0f, 4, {-135, -45, 45, 135}},
    {403, "e_b3.png", 3.0f, 8, {-135, -90, -45, 0, 45, 90, 135, 180}},
    {404, "e_b4.png", 2.0f, 3, {-30, 0, 30}},
    {404, "e_b4.png", 2.0f, 4, {-45, -15, 15, 45}},
}};

// Special shots by dragon (kinds 100-103): frame, animation, flight seconds, damage by level 1-3.
struct SpecialShot {
    int kind;
    const char* frame;
    const char* animation;  // nullptr: no animation
    int frames;
    float seconds;
    std::array<int, 3> damage;
};
constexpr std::array<SpecialShot, 4> SPECIAL_SHOTS{{
    {100, "b_pet0_0.png", "b_pet0_", 3, 5.0f, {50, 100, 150}},  // fireball, pierces
    {101, "b_pet1_0.png", "b_pet1_", 2, 2.0f, {20, 40, 60}},    // ice ball, chills
    {102, "b_pet2_0.png", nullptr, 0, 2.0f, {100, 200, 300}},   // two electric balls
    {103, "b_pet3_0.png", "b_pet3_", 4, 3.0f, {0, 0, 0}},       // black hole, holds, pierces
}};

// Sprints: from the sprint item and from the start-sprint button.
struct Sprint {
    int length;  // updates
    int speed;   // sprintFactor while it runs
};
constexpr Sprint SPRINT_ITEM{40, 5};
constexpr Sprint SPRINT_START{300, 5};

// How each of the heroine's shots hits an enemy. The beam box reaches 140 points ahead of the shot;
// the others hit with their bounding box.
enum class ShotBox { bounds, beam };
struct ShotHit {
    int firstKind, lastKind;
    ShotBox box;
    bool damages;        // the black hole only holds
    bool oncePerSerial;  // a piercing shot hurts each enemy once, by its serial
    bool usedUp;         // hidden at its first hit
    int hitEffect;       // the enemy's hit flash; -1: none
    bool blastFor108;    // a kind-108 enemy it kills also shows the big blast
    bool chills;
    bool holds;
};
constexpr std::array<ShotHit, 5> SHOT_HITS{{
    {0, 39, ShotBox::bounds, true, false, true, 0, true, false, false},       // main shot
    {100, 100, ShotBox::beam, true, true, false, 1, true, false, false},      // fireball
    {101, 101, ShotBox::beam, true, false, true, -1, false, true, false},     // ice ball
    {102, 102, ShotBox::bounds, true, false, true, -1, false, false, false},  // electric balls
    {103, 103, ShotBox::bounds, false, true, false, 1, false, false, true},   // black hole
}};

// The ice ball slows the whole battle's enemy flights by this many percent, by shot level 1-3.
constexpr std::array<int, 3> CHILL_SLOWDOWN{50, 80, 100};

// The item a destroyed enemy drops: the first rule whose remainder the draw leaves wins, else a coin.
// The 1-in-20 rule gives a coin up to kGreenGemAfter and a green gem beyond.
constexpr int kCoinOrGreenGem = -1;
constexpr int kGreenGemAfter = 5000;
struct DropRule {
    int modulus, remainder, kind;
};
constexpr std::array<DropRule, 6> DROP_RULES{{
    {15, 0, 7},                // red gem
    {20, 1, kCoinOrGreenGem},  // coin, green gem far out
    {50, 2, 4},                // magnet
    {50, 3, 5},                // double shot
    {500, 6, 3},               // the rare one
    {100, 5, 6},               // sprint
}};

// The pictures of the item kinds.
struct ItemPicture {
    int kind;
    const char* frame;
};
constexpr std::array<ItemPicture, 7> ITEM_PICTURES{{
    {1, "item_coin.png"},
    {3, "item_down_skill.png"},
    {4, "item_xts.png"},
    {5, "item_double.png"},
    {6, "item_cc.png"},
    {7, "item_red.png"},
    {8, "item_green.png"},
}};
