/*
 * Watches a running game and reports the first rule of play found broken. Each call of afterFrame
 * refreshes its lists of live scenes and screens, copies the record's figures into a ledger, and
 * runs the checks in turn: scenes, closed observers, bounds, balances against the previous ledger,
 * and the store. The checks are free functions that get what they judge as arguments. Two
 * callbacks feed in what happens between calls: a count of payment successes and a flag that the
 * store committed.
 */
#include "hosts/desktop/drive/Invariants.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/NotificationHub.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "game/battle/QM_Game.h"
#include "game/state/SavedFields.h"
#include "game/ui/Notifications.h"
#include "game/ui/QM_Screen.h"

namespace host {
namespace {

enum class Balance { Gold, Diamonds };
enum class Way { Up, Down };

template <std::size_t N>
bool anyBecameTrue(const std::array<bool, N>& before, const std::array<bool, N>& after) {
    // Only a step from false to true counts, so a flag that is cleared never explains a change of
    // balance.
    for (std::size_t i = 0; i < N; ++i)
        if (after[i] && !before[i]) return true;
    return false;
}

// What may move a balance, each told by the record (or the payment's answer) in the same frame.
struct BalanceReason {
    Balance balance;
    Way way;
    bool (*happened)(const Ledger& before, const Ledger& after);
};
constexpr BalanceReason BALANCE_REASONS[] = {
    // A battle's coins are credited at its end, won or lost.
    {Balance::Gold, Way::Up, [](const Ledger& b, const Ledger& a) { return a.gameCount > b.gameCount; }},
    // The daily reward moves its seven-day cycle on, a claim marks its achievement taken.
    {Balance::Gold, Way::Up, [](const Ledger& b, const Ledger& a) { return a.rewardIndex != b.rewardIndex; }},
    {Balance::Gold, Way::Up,
     [](const Ledger& b, const Ledger& a) { return anyBecameTrue(b.taken, a.taken); }},
    // A pack's payment succeeded: gold or diamonds.
    {Balance::Gold, Way::Up,
     [](const Ledger& b, const Ledger& a) { return a.paymentsCredited > b.paymentsCredited; }},
    {Balance::Diamonds, Way::Up,
     [](const Ledger& b, const Ledger& a) { return a.paymentsCredited > b.paymentsCredited; }},
    // What gold buys: a level of the weapon on sale (the first), a bomb, a life slot.
    {Balance::Gold, Way::Down, [](const Ledger& b, const Ledger& a) { return a.weapon[0] > b.weapon[0]; }},
    {Balance::Gold, Way::Down, [](const Ledger& b, const Ledger& a) { return a.fireCount > b.fireCount; }},
    {Balance::Gold, Way::Down, [](const Ledger& b, const Ledger& a) { return a.roleHp > b.roleHp; }},
    // What diamonds buy: a dragon.
    {Balance::Diamonds, Way::Down,
     [](const Ledger& b, const Ledger& a) { return anyBecameTrue(b.dragons, a.dragons); }},
};

// The notifications by which screens and dialogs hear of each other and of the payment service.
constexpr const char* GAME_NOTIFICATIONS[] = {
    note::kPaySucceeded,  note::kPayFailed,  note::kComeToForeground, note::kRefreshGold,
    note::kAddBuyGold,    note::kAddBuyUI,   note::kReGame,           note::kMeiZiCallback,
    note::kZhenRCallback, note::kDealTeach4, note::kDealTeach5,       note::kNextTeachPage,
};

// Text past 255 characters is cut off. The values go through C varargs, so a std::string must be
// passed as c_str().
std::string format(const char* pattern, auto... values) {
    char line[256];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

// One matching reason is enough and the amount is not looked at. Gold going from 500 to 700 passes
// if gameCount rose from 3 to 4; with no other figure changed it is reported. A gain and a
// purchase within one frame are seen only as their net change.
std::optional<Broken> checkBalance(Balance balance, int before, int after, const Ledger& b, const Ledger& a) {
    if (after == before) return std::nullopt;
    const Way way = after > before ? Way::Up : Way::Down;
    for (const BalanceReason& reason : BALANCE_REASONS)
        if (reason.balance == balance && reason.way == way && reason.happened(b, a)) return std::nullopt;
    const char* name = balance == Balance::Gold ? "gold" : "diamonds";
    return Broken{format("%s changed by no rule that pays or spends", name),
                  format("%s went from %d to %d with nothing %s", name, before, after,
                         way == Way::Up ? "won, collected, claimed or paid for" : "bought")};
}

// Looks at the scene's direct children only, and the battle must be running as well as attached.
// The answer decides whether the tally may differ from the store.
bool battleRuns(const kite::Scene* scene) {
    if (!scene) return false;
    for (const kite::Node* child : scene->children())
        if (dynamic_cast<const QM_Game*>(child) && child->isRunning()) return true;
    return false;
}

// Hears what the game hears of the payment service.
class Listener : public kite::RefCounted {};

}  // namespace

Ledger ledgerOf(const QM_App& app, int64_t paymentsCredited) {
    Ledger l;
    l.gold = app.gold;
    l.diamonds = app.diamonds;
    l.roleHp = app.roleHp;
    l.fireCount = app.fireCount;
    l.gameCount = app.gameCount;
    l.rewardIndex = app.rewardIndex;
    std::copy(std::begin(app.bulletLevel), std::end(app.bulletLevel), l.weapon.begin());
    std::copy(std::begin(app.achievementTaken), std::end(app.achievementTaken), l.taken.begin());
    std::copy(std::begin(app.roleOpen), std::end(app.roleOpen), l.dragons.begin());
    l.paymentsCredited = paymentsCredited;
    return l;
}

// Tests run in a fixed order and stop at the first failure, so a frame with several bad figures
// reports one. Weapon levels count from zero: 39 passes and 40 fails.
std::optional<Broken> checkBounds(const Ledger& now) {
    if (now.gold < 0) return Broken{"gold is never negative", format("gold is %d", now.gold)};
    if (now.diamonds < 0)
        return Broken{"diamonds are never negative", format("diamonds are %d", now.diamonds)};
    if (now.roleHp < 2 || now.roleHp > 5) return Broken{"roleHp is 2-5", format("roleHp is %d", now.roleHp)};
    for (std::size_t i = 0; i < now.weapon.size(); ++i)
        if (now.weapon[i] < 0 || now.weapon[i] > 39)
            return Broken{"weapon level is 0-39", format("weapon %zu is at level %d", i, now.weapon[i])};
    if (now.fireCount < 0)
        return Broken{"fireCount is never negative", format("fireCount is %d", now.fireCount)};
    return std::nullopt;
}

std::optional<Broken> checkBalances(const Ledger& before, const Ledger& after) {
    if (auto broken = checkBalance(Balance::Gold, before.gold, after.gold, before, after)) return broken;
    return checkBalance(Balance::Diamonds, before.diamonds, after.diamonds, before, after);
}

std::span<const saved::Field> heldBackFields(bool battleRunning) {
    return battleRunning ? std::span<const saved::Field>(saved::BATTLE_TALLY)
                         : std::span<const saved::Field>();
}

std::optional<Broken> checkStore(const kite::KeyValueStore& store, QM_App& app,
                                 std::span<const saved::Field> heldBack) {
    for (const saved::SavedField& field : saved::SAVED_FIELDS) {
        // A flag a run keeps for itself, or a switch the device's sound setting may overrule, is no
        // progress: a load never reads it back.
        if (!field.initAndLoad) continue;
        if (std::find(heldBack.begin(), heldBack.end(), field.id) != heldBack.end()) continue;
        for (int i = 0; i < field.count; ++i) {
            const std::string key = saved::keyOf(field, i);
            if (!store.has(key)) continue;  // not saved yet: the first start writes what it keeps
            const saved::Ref ref = field.at(app, i);
            // A ref points at a flag or a number; a flag widens to 0 or 1, so both compare as
            // 64-bit integers.
            const int64_t held = ref.flag ? int64_t{*ref.flag} : int64_t{*ref.number};
            const int64_t stored = store.getInt64(key);
            // A value stored as a string fails even when its integer reading matches, so the
            // message may show two equal numbers.
            if (stored != held || store.typeOf(key) == kite::KeyValueStore::Type::kString)
                return Broken{"every saved field in the store equals the record after a flush",
                              format("%s is %" PRId64 " in the store and %" PRId64 " in the record",
                                     key.c_str(), stored, held)};
        }
    }
    return std::nullopt;
}

std::optional<Broken> checkScenes(int runningScenes, bool inTransition, bool directorsSceneRuns) {
    // This is an upper limit: a single running scene also passes during a transition. The
    // Director's own scene must run in either case.
    const int allowed = inTransition ? 2 : 1;
    if (!directorsSceneRuns || runningScenes > allowed)
        return Broken{"one running scene",
                      format("%d scenes run%s%s", runningScenes, inTransition ? " during a cross-fade" : "",
                             directorsSceneRuns ? "" : " and the Director's own is not one of them")};
    return std::nullopt;
}

std::optional<Broken> checkClosedObservers(const kite::NotificationHub& hub, const kite::Node& screen) {
    if (screen.isRunning()) return std::nullopt;      // open: it may listen
    auto* target = const_cast<kite::Node*>(&screen);  // the hub compares the pointer only
    for (const char* name : GAME_NOTIFICATIONS)
        if (hub.isObserving(target, name))
            return Broken{"no dialog left observing after it closed",
                          format("%s still observes \"%s\" after it closed", screen.typeName(), name)};
    return std::nullopt;
}

// The listener is only an identity under which the observer is registered and later removed. Both
// callbacks capture this, so the object must stay in place until its destructor unhooks them.
Invariants::Invariants() : listener_(kite::RefPtr<kite::RefCounted>::adopt(new Listener)) {
    kite::Director& director = kite::Director::shared();
    director.notifications().addObserver(listener_.get(), note::kPaySucceeded, [this] { ++payments_; });
    // The hook only raises a flag; the comparison waits for afterFrame, so several commits in one
    // frame lead to one check.
    if (kite::KeyValueStore* store = director.store()) store->setCommitHook([this] { committed_ = true; });
}

// Both callbacks must go here, or a later payment or commit would call into a destroyed object.
Invariants::~Invariants() {
    kite::Director& director = kite::Director::shared();
    director.notifications().removeAllObservers(listener_.get());
    if (kite::KeyValueStore* store = director.store()) store->setCommitHook(nullptr);
}

// Nodes are told apart by address, so afterFrame must erase dead entries first; otherwise a new
// node at a reused address would pass for the old one. The token is kept because it can be asked
// about the node's life without touching the node, which the raw pointer does not keep alive.
void Invariants::remember(kite::Node& node, std::vector<Seen>& seen) {
    if (std::none_of(seen.begin(), seen.end(), [&](const Seen& s) { return s.node == &node; }))
        seen.push_back({&node, node.aliveToken()});
}

void Invariants::look(kite::Node& node) {
    if (dynamic_cast<QM_Screen*>(&node)) remember(node, screens_);
    for (kite::Node* child : node.children()) look(*child);
}

std::optional<Broken> Invariants::afterFrame() {
    kite::Director& director = kite::Director::shared();
    const auto dead = [](const Seen& s) { return !s.alive->load(); };
    std::erase_if(scenes_, dead);
    std::erase_if(screens_, dead);

    kite::Scene* running = director.runningScene();
    if (running) {
        remember(*running, scenes_);
        look(*running);
    }
    // scenes_ also holds scenes that were the Director's on earlier frames, which is how one that
    // was replaced but never stopped gets counted.
    const int runningScenes = static_cast<int>(
        std::count_if(scenes_.begin(), scenes_.end(), [](const Seen& s) { return s.node->isRunning(); }));
    if (auto broken = checkScenes(runningScenes, director.isInTransition(), running && running->isRunning()))
        return broken;

    // A screen that has run and stopped has closed (a dialog closes itself and may stay attached).
    for (Seen& s : screens_) {
        // A screen seen attached but never running is not judged, since it has not opened yet.
        if (s.node->isRunning())
            s.ran = true;
        else if (s.ran)
            if (auto broken = checkClosedObservers(director.notifications(), *s.node)) return broken;
    }

    const Ledger now = ledgerOf(*QM_App::share(), payments_);
    if (auto broken = checkBounds(now)) return broken;
    // The first call has no earlier ledger, so it compares no balances and only sets the base for
    // the next one.
    if (last_)
        if (auto broken = checkBalances(*last_, now)) return broken;
    // Reached only when the checks above pass; after a failure last_ stays at the earlier ledger.
    last_ = now;

    // The flag is read and cleared in one step, so the store is compared only after a commit. An
    // earlier return leaves it raised for the next call.
    if (std::exchange(committed_, false))
        if (const kite::KeyValueStore* store = director.store())
            if (auto broken = checkStore(*store, *QM_App::share(), heldBackFields(battleRuns(running))))
                return broken;
    return std::nullopt;
}

}  // namespace host
