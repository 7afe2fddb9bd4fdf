#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/RefCounted.h"
#include "game/state/QM_App.h"

namespace kite {
class KeyValueStore;
class NotificationHub;
class Node;
}  // namespace kite

namespace host {

// A rule of the game that a frame broke, and what was seen.
struct Broken {
    std::string rule, detail;
    bool operator==(const Broken&) const = default;
};

// The record's figures the rules are about, as one frame left them.
struct Ledger {
    int gold = 0, diamonds = 0;
    int roleHp = 2, fireCount = 0, gameCount = 0, rewardIndex = 0;
    std::array<int, QM_App::kWeapons> weapon{};
    std::array<bool, QM_App::kAchievements> taken{};
    std::array<bool, QM_App::kDragons> dragons{};
    int64_t paymentsCredited = 0;  // payment successes the game has been told of so far
};
Ledger ledgerOf(const QM_App& app, int64_t paymentsCredited);

// Balances never negative, two to five life slots, weapon levels 0-39, a bomb stock never negative.
std::optional<Broken> checkBounds(const Ledger& now);
// Gold and diamonds move only with what pays or spends them, seen in the record in the same frame:
// a battle ended, the daily reward's cycle moved on, an achievement was claimed or a payment was
// credited (up); the weapon went up a level, a bomb or a life slot was added, a dragon was bought
// (down). Nothing says by how much: the prices and rewards are the game's own business.
std::optional<Broken> checkBalances(const Ledger& before, const Ledger& after);
// Every saved field of the progress (those a load reads back) that the store holds reads as the
// record holds it (the table of saved fields says which and where), but those the game holds back
// by design until an operation ends.
std::optional<Broken> checkStore(const kite::KeyValueStore& store, QM_App& app,
                                 std::span<const saved::Field> heldBack = {});
// What the record may hold ahead of the store: while a battle runs, its tally, saved at its end.
std::span<const saved::Field> heldBackFields(bool battleRunning);
// One running scene, two while a cross-fade runs; the Director's own is one of them.
std::optional<Broken> checkScenes(int runningScenes, bool inTransition, bool directorsSceneRuns);
// No screen or dialog that has closed (it is no longer running) still observes a notification of the game's,
// but the gold shop waiting for a payment's answer, which it credits even after closing.
std::optional<Broken> checkClosedObservers(const kite::NotificationHub& hub, const kite::Node& screen);

// The rules above on the running game, after every frame. While it lives it hears the store's
// commits and the payment successes posted to the game.
class Invariants {
  public:
    Invariants();
    ~Invariants();
    Invariants(const Invariants&) = delete;
    Invariants& operator=(const Invariants&) = delete;

    // The first broken rule, checked on the frame just played.
    std::optional<Broken> afterFrame();

  private:
    struct Seen {
        kite::Node* node;
        std::shared_ptr<const std::atomic<bool>> alive;
        bool ran = false;  // it has been seen running: stopped since, it has closed
    };
    static void remember(kite::Node& node, std::vector<Seen>& seen);
    void look(kite::Node& node);

    kite::RefPtr<kite::RefCounted> listener_;
    int64_t payments_ = 0;
    bool committed_ = false;
    std::optional<Ledger> last_;
    std::vector<Seen> scenes_, screens_;
};

}  // namespace host
