#pragma once

// The kind numbers of the battle's objects, by name. The battle's tables keep their numbers; code and
// tests that ask for one kind use these.

// Dropped items (QM_Item::kind).
namespace item_kind {
constexpr int kCoin = 1;
constexpr int kRare = 3;  // "item_down_skill.png": one drop in 500, it gives nothing but the pickup
constexpr int kMagnet = 4;
constexpr int kDoubleShot = 5;
constexpr int kSprint = 6;
constexpr int kRedGem = 7;
constexpr int kGreenGem = 8;
}  // namespace item_kind

// Projectiles (QM_Bullet::kind).
namespace shot_kind {
// The main shot: its kind is the weapon level.
constexpr int kFirstMain = 0, kLastMain = 39;
// The dragons' special shots: dragon i fires kFireball + i.
constexpr int kFireball = 100, kIceBall = 101, kElectricBalls = 102, kBlackHole = 103;
constexpr int kFirstEnemy = 400, kLastEnemy = 404;  // enemy bullets
constexpr int kRocket = 500;

constexpr bool isMain(int kind) {
    return kind >= kFirstMain && kind <= kLastMain;
}
constexpr bool isEnemy(int kind) {
    return kind >= kFirstEnemy && kind <= kLastEnemy;
}
}  // namespace shot_kind

// Enemies, bosses and pets (QM_Sp::kind).
namespace enemy_kind {
constexpr int kFirstRegular = 100, kLastRegular = 109;
constexpr int kChain = 108;    // takes its whole wave with it
constexpr int kItemBox = 109;  // knocks a coin out at every hit
// The special kinds, each with its own file in battle/kinds.
constexpr int kHalting = 120;     // stops in mid-screen
constexpr int kDashing = 121;     // crosses in two seconds
constexpr int kGunner = 122;      // fires as it crosses
constexpr int kDrifter = 123;     // stays, drifting and firing
constexpr int kTeleporter = 124;  // stays, jumping between eight spots
constexpr int kThrown = 125;      // thrown by boss 0; bursts into a ring of shots
constexpr int kBoss0 = 200, kBoss1 = 201;
constexpr int kFirstPet = 20;  // pet i is 20 + i

// The kind of enemy number n, the number its pictures carry ("enemy%d_0.png": 0-9 regular, 20-25,
// 100 and 101 the bosses); a level's target kind n is met by this kind too.
constexpr int ofNumber(int n) {
    return n + 100;
}
}  // namespace enemy_kind
