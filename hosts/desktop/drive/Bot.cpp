#include "hosts/desktop/drive/Bot.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace host {
namespace {

using kite::Rect;
using kite::Vec2;

// The look ahead: a second, in steps short enough that nothing slips between two of them; a steady
// danger two and a half, so that she is in a rocket volley's free row before it comes.
constexpr float kLookStep = 0.05f;
constexpr int kLookSteps = 20, kSteadySteps = 50;
// A danger is given a berth that grows with how far ahead it is, for the guess of its course.
constexpr float kBerth = 6, kBerthPerSecond = 40;
// Coming this close counts a little too, so she does not graze what she could avoid.
constexpr float kNearBerth = 45, kNearWeight = 0.15f;
// Harm outweighs every wish: a hit costs more than the worst aim.
constexpr float kHarmWeight = 12;
// The places she weighs: a grid over her bounds, and short steps around her.
constexpr int kColumns = 8, kRows = 12;
constexpr float kStep = 45;
// Below this much harm the best straight way is taken as it is; above it, ways with a turn are
// weighed too: this many of the best straight ones as first legs, turning after one of these
// times towards a place of a coarse grid.
constexpr float kSafeEnough = 0.05f;
constexpr size_t kFirstLegs = 12;
constexpr float kTurns[] = {0.15f, 0.3f, 0.5f, 0.8f};
constexpr int kTurnColumns = 5, kTurnRows = 12;
// The field counts as crowded with this many shots, rockets and enemies on screen.
constexpr int kCrowd = 16;
// No way is safe: every place meets a danger within about a third of a second.
constexpr float kCornered = 0.5f;
// Her shots leave from her nose, this far ahead of her centre: what is level with her or behind is
// never shot down.
constexpr float kNose = 40;
// Her shots are counted on to hit only this far inside an enemy's box: one that grazes its edge
// misses as often as not, but the shot's own height lets it meet a box whose edge it is close to
// (from the lowest she can fly, her gun meets the lowest row's enemies just inside their box).
constexpr float kGunInside = 5;
// Her gun reaches this far ahead; enemies nearer than the muzzle are passed, not shot.
constexpr float kMuzzle = 60;
// Her guns are trusted with this share of their firepower before she stays in an enemy's way: a
// shot misses now and then, and the special shot comes round late.
constexpr float kFireTrust = 0.5f;
// Items drift at about this speed when nothing else is known of them.
constexpr float kItemDrift = 470;

Rect grown(const Rect& r, float by) {
    return {r.minX() - by, r.minY() - by, r.size.width + 2 * by, r.size.height + 2 * by};
}

Rect spanning(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    return {x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0};
}

Rect moved(const Rect& r, Vec2 by) {
    return {r.origin + by, r.size};
}

Vec2 clampTo(const Rect& bounds, Vec2 p) {
    return {std::clamp(p.x, bounds.minX(), bounds.maxX()), std::clamp(p.y, bounds.minY(), bounds.maxY())};
}

// Where she is t seconds after setting out for goal at the finger's speed.
Vec2 along(Vec2 from, Vec2 goal, float t) {
    const Vec2 way = goal - from;
    const float length = way.length();
    const float reach = Bot::kSpeed * t;
    if (length <= reach || length == 0) return goal;
    return from + way * (reach / length);
}

}  // namespace

Vec2 BotRoute::at(Vec2 from, float t) const {
    if (t <= turnAt) return along(from, first, t);
    return along(along(from, first, turnAt), then, t - turnAt);
}

float BotRoute::arrival(Vec2 from) const {
    const float straight = (first - from).length() / Bot::kSpeed;
    // Arrived early, she waits at `first` for the turn (a straight route has nothing to wait for).
    if (straight <= turnAt) {
        const float last = (then - first).length() / Bot::kSpeed;
        return last > 0 ? turnAt + last : straight;
    }
    return turnAt + (then - along(from, first, turnAt)).length() / Bot::kSpeed;
}

Bot::Bot(uint32_t seed) : random_(seed) {}

float Bot::danger(const BotField& field, const BotRoute& route) {
    float harm = 0;
    const Vec2 goal = route.then;
    const float reach = route.arrival(field.hero);
    const float gun = goal.y + kGunHeight;
    // The box her route keeps within: a danger whose whole sweep of the look stays clear of it
    // cannot come near.
    const Vec2 turn = route.at(field.hero, route.turnAt);
    const float left = std::min({field.hero.x, turn.x, goal.x}),
                right = std::max({field.hero.x, turn.x, goal.x});
    const float low = std::min({field.hero.y, turn.y, goal.y}),
                high = std::max({field.hero.y, turn.y, goal.y});
    const Rect span{left, low, right - left, high - low};
    auto onGunRow = [&](const BotField::Danger& d) {
        return d.life > 0 && gun >= d.body.minY() + kGunInside && gun <= d.body.maxY() - kGunInside &&
               d.body.minX() > goal.x + kNose;
    };
    for (const BotField::Danger& d : field.dangers) {
        // An enemy on her gun's row once she is there is shot down before it comes, when its life
        // is short enough; it starts to take hits when it comes on screen, and only once every
        // enemy nearer to her on that row has fallen: those take the shots first.
        float shotDown = std::numeric_limits<float>::max();
        if (field.firepower > 0 && onGunRow(d)) {
            int queued = 0;
            for (const BotField::Danger& e : field.dangers)
                if (onGunRow(e) && e.body.minX() <= d.body.minX()) queued += e.life;
            const float onScreen =
                d.velocity.x < 0 ? std::max(0.f, (d.body.minX() - field.windowWidth) / -d.velocity.x) : 0;
            shotDown = std::max(reach, onScreen) + queued / (kFireTrust * field.firepower) + kLookStep;
        }
        // The earliest hit counts; a close pass only when no hit follows it. Where she is now is
        // the same for every way she could take, so the look starts a step ahead: from inside a
        // danger's berth, the way out is the one that leaves it soonest.
        float near = 0;
        const int steps = d.steady ? kSteadySteps : kLookSteps;
        const float look = steps * kLookStep;
        const Rect sweep = grown(spanning(d.keepOut, moved(d.keepOut, d.velocity * look)),
                                 std::max(kNearBerth, kBerth + (d.steady ? 0 : kBerthPerSecond * look)));
        if (!sweep.intersects(span)) continue;
        for (int k = 1; k <= steps; ++k) {
            const float t = k * kLookStep;
            const float berth = d.steady ? kBerth : kBerth + kBerthPerSecond * t;
            if (t > shotDown) break;
            const Vec2 p = route.at(field.hero, t);
            const Rect there = moved(d.keepOut, d.velocity * t);
            const float weight = 1 / (1 + 3 * t);
            if (grown(there, berth).contains(p)) {
                near = weight;
                break;
            }
            if (near == 0 && grown(there, kNearBerth).contains(p)) near = kNearWeight * weight;
        }
        harm += near;
    }
    return harm;
}

float Bot::preference(const BotField& field, Vec2 goal) const {
    // The enemy to shoot: the nearest ahead, a mission's enemy counting as half as far.
    float aim = 0;
    float nearest = std::numeric_limits<float>::max();
    for (const BotField::Enemy& e : field.enemies) {
        const float ahead = e.position.x - goal.x;
        if (ahead < kMuzzle || e.position.x >= field.windowWidth) continue;
        // The one that falls soonest in the nearest wave: its row is the way through.
        const float speed = std::max(100.f, -e.velocity.x);
        const float fall = field.firepower > 0 ? e.life / field.firepower : 0;
        const float key = (ahead / speed + 2 * fall) / (e.target ? 2 : 1);
        if (key >= nearest) continue;
        nearest = key;
        // Where its row will be when the shot gets there.
        const float y = e.position.y + e.velocity.y * std::min(0.4f, ahead / 1500);
        aim = std::abs(goal.y + kGunHeight - y) / 200;
    }
    // An item she can still meet before it drifts past: be on its row and ahead of it.
    float pick = std::numeric_limits<float>::max();
    for (const BotField::Item& item : field.items) {
        const float ahead = item.position.x - goal.x;
        if (ahead < -20 || ahead > 700) continue;
        const float drift = std::max(80.f, item.velocity.x < 0 ? -item.velocity.x : kItemDrift);
        const float meet = ahead / drift;
        const float y = item.position.y + item.velocity.y * meet;
        if (std::abs(y - field.hero.y) / kSpeed > meet + 0.15f) continue;  // out of reach
        pick = std::min(pick, std::abs(goal.y - y) / 200);
    }
    float cost = pick < std::numeric_limits<float>::max() ? 0.6f * aim + pick : aim;
    cost += std::abs(goal.x - hangBack_) / 600;
    // Corners are traps: something always comes from two sides there.
    const Rect& b = field.bounds;
    if (goal.y - b.minY() < 20 || b.maxY() - goal.y < 20) cost += 0.15f;
    cost += (goal - field.hero).length() / 3000;
    return cost;
}

bool Bot::crowded(const BotField& field, float bestDanger) const {
    int onScreen = 0;
    for (const BotField::Danger& d : field.dangers)
        if (d.keepOut.minX() < field.windowWidth && d.keepOut.maxX() > 0) ++onScreen;
    return onScreen >= kCrowd || bestDanger >= kCornered;
}

BotMove Bot::decide(const BotField& field) {
    const Rect& b = field.bounds;
    if (--whimTicks_ <= 0) {
        // Near her left edge: the further back she flies, the longer her guns have to open a gap
        // in a wave before it reaches her.
        hangBack_ = std::uniform_real_distribution<float>(b.minX(), b.minX() + 60)(random_);
        whimTicks_ = std::uniform_int_distribution<int>(40, 160)(random_);
    }
    std::vector<Vec2> places;
    places.reserve(kColumns * kRows + 9);
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            places.push_back(
                {b.minX() + b.size.width * c / (kColumns - 1), b.minY() + b.size.height * r / (kRows - 1)});
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            places.push_back(clampTo(b, field.hero + Vec2(dx * kStep, dy * kStep)));

    std::uniform_real_distribution<float> whim(0, 0.01f);
    BotMove best{field.hero, false};
    float bestCost = std::numeric_limits<float>::max(), bestDanger = 0;
    std::vector<std::pair<float, Vec2>> straight;
    straight.reserve(places.size());
    for (Vec2 p : places) {
        const float harm = danger(field, p);
        const float cost = kHarmWeight * harm + preference(field, p) + whim(random_);
        straight.push_back({cost, p});
        if (cost < bestCost) {
            bestCost = cost;
            bestDanger = harm;
            best.goal = p;
        }
    }
    if (bestDanger > kSafeEnough) {
        // No straight way is safe: one with a turn may be. Its first leg is one of the best
        // straight ways or a hop around her, its second leg ends on a coarse grid.
        const size_t firstCount = std::min(straight.size(), kFirstLegs);
        std::partial_sort(straight.begin(), straight.begin() + firstCount, straight.end(),
                          [](const auto& a, const auto& c) { return a.first < c.first; });
        std::vector<Vec2> firsts;
        for (size_t i = 0; i < firstCount; ++i) firsts.push_back(straight[i].second);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx || dy) firsts.push_back(clampTo(b, field.hero + Vec2(dx, dy) * (2 * kStep)));
        std::vector<Vec2> seconds;
        for (int c = 0; c < kTurnColumns; ++c)
            for (int r = 0; r < kTurnRows; ++r)
                seconds.push_back({b.minX() + b.size.width * c / (kTurnColumns - 1),
                                   b.minY() + b.size.height * r / (kTurnRows - 1)});
        for (Vec2 first : firsts)
            for (float turn : kTurns)
                for (Vec2 then : seconds) {
                    const float harm = danger(field, BotRoute(first, turn, then));
                    const float cost = kHarmWeight * harm + preference(field, then);
                    if (cost < bestCost) {
                        bestCost = cost;
                        bestDanger = harm;
                        best.goal = first;
                    }
                }
    }
    best.harm = bestDanger;
    best.bomb = field.bombs > 0 && field.bombReady && crowded(field, bestDanger);
    return best;
}

}  // namespace host
