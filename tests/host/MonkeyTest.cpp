// The monkey's rules on the running game: the store against the record, dialogs that keep
// listening after they close, and the checker and the monkey catching a fault planted between two
// frames.
#include "hosts/desktop/drive/Monkey.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/NotificationHub.h"
#include "engine/scene/MenuButton.h"
#include "engine/store/KeyValueStore.h"
#include "game/screens/QM_Gold.h"
#include "game/screens/QM_Set.h"
#include "game/state/SavedFields.h"
#include "game/ui/DialogZ.h"
#include "game/ui/Notifications.h"
#include "game/ui/QM_Bsp.h"
#include "hosts/battle/BattleKeys.h"
#include "hosts/desktop/drive/Invariants.h"
#include "tests/game/DialogFixture.h"

namespace host {
namespace {

struct MonkeyGame : DialogFixture {
    // On the main menu with every field of the record in the store, as after a first start.
    void startSaved() {
        startOnTheMenu();
        app().initGame();
    }
    QM_App& app() { return *QM_App::share(); }
    kite::NotificationHub& hub() { return h.director().notifications(); }
    // The key the store check names, or "" when it finds nothing.
    std::string storeFinding(std::span<const saved::Field> heldBack = {}) {
        const std::optional<Broken> broken = checkStore(store(), app(), heldBack);
        if (!broken) return "";
        return broken->detail.substr(0, broken->detail.find(' '));
    }
};

TEST_F(MonkeyGame, TheStoreCheckNamesTheFieldThatDiffers) {
    startSaved();
    ASSERT_EQ(storeFinding(), "");
    const struct {
        const char* what;
        std::function<void(MonkeyGame&)> plant, mend;
        std::string key;
    } cases[] = {
        {"gold spent in the record only", [](MonkeyGame& t) { t.app().gold -= 1; },
         [](MonkeyGame& t) { t.app().gold += 1; }, "info_total_gold"},
        {"a level opened in the store only", [](MonkeyGame& t) { t.store().setBool("gk_open3", true); },
         [](MonkeyGame& t) { t.store().setBool("gk_open3", false); }, "gk_open3"},
        {"the last achievement claimed in the record only",
         [](MonkeyGame& t) { t.app().achievementTaken[QM_App::kAchievements - 1] = true; },
         [](MonkeyGame& t) { t.app().achievementTaken[QM_App::kAchievements - 1] = false; }, "cj_get036"},
        {"text where a number belongs", [](MonkeyGame& t) { t.store().setString("role_hp", "2"); },
         [](MonkeyGame& t) { t.store().setInt("role_hp", t.app().roleHp); }, "role_hp"},
        // What a load never reads back is no progress: every run starts its first battle with a wait
        // whatever an earlier run saved, and a device with its sound off silences the switches the
        // player left on.
        {"the first-battle flag", [](MonkeyGame& t) { t.store().setBool("teach0_complete", true); },
         [](MonkeyGame& t) { t.store().setBool("teach0_complete", false); }, ""},
        {"the music switch under a silent device",
         [](MonkeyGame& t) {
             t.app().musicOn = false;
             t.store().setBool("isMusic", true);
         },
         [](MonkeyGame& t) { t.store().setBool("isMusic", false); }, ""},
    };
    for (const auto& c : cases) {
        c.plant(*this);
        EXPECT_EQ(storeFinding(heldBackFields(false)), c.key) << c.what;
        c.mend(*this);
        ASSERT_EQ(storeFinding(heldBackFields(false)), "") << "after " << c.what;
    }
}

// A save from before a field was kept has no key for it: nothing to differ from until it is saved.
TEST_F(MonkeyGame, AKeyNeverSavedIsNoFinding) {
    startOnTheMenu();
    ASSERT_FALSE(store().has("info_best_move"));
    app().bestMove = 99;
    EXPECT_EQ(storeFinding(), "");
    app().saveField(saved::Field::bestMove);
    app().bestMove = 100;
    EXPECT_EQ(storeFinding(), "info_best_move");
}

// The battle's tally is saved at its end: while it runs the record may count ahead, and only then.
TEST_F(MonkeyGame, TheBattlesTallyIsHeldBackOnlyWhileABattleRuns) {
    startSaved();
    for (saved::Field id : saved::BATTLE_TALLY) {
        int& value = *saved::of(id).at(app(), 0).number;
        ++value;
        EXPECT_EQ(storeFinding(heldBackFields(true)), "") << saved::of(id).key;
        EXPECT_EQ(storeFinding(heldBackFields(false)), saved::of(id).key);
        --value;
    }
    app().gold += 5;
    EXPECT_EQ(storeFinding(heldBackFields(true)), "info_total_gold");
}

TEST_F(MonkeyGame, AClosedDialogThatStillObservesIsNamed) {
    startOnTheMenu();
    QM_Set* dialog = open(QM_Set::createNode(), dialog_z::kDialog);
    ASSERT_NE(dialog, nullptr);
    hub().addObserver(dialog, note::kRefreshGold, [] {});
    // Still open: it may listen.
    EXPECT_FALSE(checkClosedObservers(hub(), *dialog));
    dialog->onExit();
    const std::optional<Broken> broken = checkClosedObservers(hub(), *dialog);
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->rule, "no dialog left observing after it closed");
    EXPECT_EQ(broken->detail, "QM_Set still observes \"RefrushGold\" after it closed");
    hub().removeObserver(dialog, note::kRefreshGold);
    EXPECT_FALSE(checkClosedObservers(hub(), *dialog));
}

// The shop closed while its payment is on the way still hears the answer, and credits it; once
// answered it listens no more.
TEST_F(MonkeyGame, AClosedShopMayWaitForItsPaymentAndNoLonger) {
    startOnTheMenu();
    QM_Gold* shop = open(QM_Gold::createNode(), dialog_z::kDialog);
    ASSERT_NE(shop, nullptr);
    shop->goldBuy(0);
    ASSERT_TRUE(shop->paymentPending());
    shop->goldBack();
    EXPECT_FALSE(checkClosedObservers(hub(), *shop));
    hub().post(note::kPayFailed);
    ASSERT_FALSE(shop->paymentPending());
    EXPECT_FALSE(checkClosedObservers(hub(), *shop));
    hub().addObserver(shop, note::kPaySucceeded, [] {});
    EXPECT_TRUE(checkClosedObservers(hub(), *shop));
}

// Nodes of class T under root that are drawn (they and their ancestors visible).
template <class T>
std::vector<const T*> drawn(const kite::Node& root) {
    std::vector<const T*> found;
    std::function<void(const kite::Node&)> walk = [&](const kite::Node& n) {
        if (!n.isVisible()) return;
        if (auto* t = dynamic_cast<const T*>(&n)) found.push_back(t);
        for (const kite::Node* child : n.children()) walk(*child);
    };
    walk(root);
    return found;
}

bool sameBox(const kite::Rect& a, const kite::Node& node) {
    const kite::Rect b =
        node.nodeToWorld().apply(kite::Rect{0, 0, node.contentSize().width, node.contentSize().height});
    return a.minX() == b.minX() && a.minY() == b.minY() && a.maxX() == b.maxX() && a.maxY() == b.maxY();
}

// The monkey aims at what a finger could press: the menu's buttons, and once a dialog is up only
// the dialog's own; a hidden button is no target.
TEST_F(MonkeyGame, AimsAtTheButtonsOfTheDialogOnTop) {
    startOnTheMenu();
    kite::Node& scene = *h.director().runningScene();
    const auto buttons = drawn<kite::MenuButton>(scene);
    ASSERT_FALSE(buttons.empty());
    std::vector<kite::Rect> aimed = buttonsOnTop(scene);
    ASSERT_EQ(aimed.size(), buttons.size());
    for (std::size_t i = 0; i < aimed.size(); ++i) EXPECT_TRUE(sameBox(aimed[i], *buttons[i])) << i;

    const_cast<kite::MenuButton*>(buttons[0])->setVisible(false);
    EXPECT_EQ(buttonsOnTop(scene).size(), buttons.size() - 1);
    const_cast<kite::MenuButton*>(buttons[0])->setVisible(true);

    QM_Set* dialog = open(QM_Set::createNode(), dialog_z::kDialog);
    ASSERT_NE(dialog, nullptr);
    const auto pressable = drawn<QM_Bsp>(*dialog);
    ASSERT_FALSE(pressable.empty());
    aimed = buttonsOnTop(scene);
    ASSERT_EQ(aimed.size(), pressable.size());
    for (std::size_t i = 0; i < aimed.size(); ++i) EXPECT_TRUE(sameBox(aimed[i], *pressable[i])) << i;

    dialog->onExit();  // emptied, it leaves the menu's buttons to aim at again
    EXPECT_EQ(buttonsOnTop(scene).size(), buttons.size());
}

struct LiveChecks : MonkeyGame {
    std::optional<Invariants> checks;
    void startChecking() {
        startSaved();
        checks.emplace();
        h.advanceFrames(1);
        ASSERT_FALSE(checks->afterFrame());
    }
    std::string nextFrame() {
        h.advanceFrames(1);
        const std::optional<Broken> broken = checks->afterFrame();
        return broken ? broken->rule + ": " + broken->detail : "";
    }
    ~LiveChecks() override { checks.reset(); }
};

TEST_F(LiveChecks, GoldFromNowhereIsCaughtOnItsFrame) {
    startChecking();
    EXPECT_EQ(nextFrame(), "");
    app().gold += 10;
    app().saveField(saved::Field::gold);
    EXPECT_EQ(nextFrame(),
              "gold changed by no rule that pays or spends: gold went from 2000 to 2010 with nothing won, "
              "collected, claimed or paid for");
}

TEST_F(LiveChecks, APaymentTheGameIsToldOfMayCreditIt) {
    startChecking();
    hub().post(note::kPaySucceeded);
    app().diamonds += 100;
    app().saveField(saved::Field::diamonds);
    EXPECT_EQ(nextFrame(), "");
    app().diamonds += 100;
    app().saveField(saved::Field::diamonds);
    EXPECT_NE(nextFrame(), "");
}

// An unsaved change is seen at the next commit, whatever that commit was for.
TEST_F(LiveChecks, AChangeNeverSavedIsCaughtAtTheNextFlush) {
    startChecking();
    app().bestMove = 99;
    EXPECT_EQ(nextFrame(), "");
    app().saveField(saved::Field::mapIndex);
    EXPECT_EQ(nextFrame(),
              "every saved field in the store equals the record after a flush: info_best_move is 0 in the "
              "store and 99 in the record");
}

TEST_F(LiveChecks, ADialogLeftObservingIsCaughtAfterItCloses) {
    startChecking();
    QM_Set* dialog = open(QM_Set::createNode(), dialog_z::kDialog);
    ASSERT_NE(dialog, nullptr);
    hub().addObserver(dialog, note::kAddBuyUI, [] {});
    EXPECT_EQ(nextFrame(), "");
    dialog->onExit();
    EXPECT_EQ(nextFrame(),
              "no dialog left observing after it closed: QM_Set still observes \"addBuyUI\" after it closed");
}

TEST_F(LiveChecks, ABoundIsCheckedEveryFrame) {
    startChecking();
    app().roleHp = 6;
    EXPECT_EQ(nextFrame(), "roleHp is 2-5: roleHp is 6");
}

// The monkey plays the menus; a fault planted after frame 40 stops it there, with the frame and the
// rule in its report, and it plays no further.
TEST_F(MonkeyGame, TheMonkeyStopsAtTheFirstBrokenRule) {
    startOnTheMenu();
    BattleKeys keys;
    std::vector<std::string> lines;
    int stops = 0;
    std::optional<Monkey> monkey;
    monkey.emplace(
        Monkey::Settings{.seed = 5}, keys, [&](const std::string& line) { lines.push_back(line); },
        [&] { ++stops; });
    for (int frame = 1; frame <= 200; ++frame) {
        monkey->beforeFrame(kite::testkit::Harness::kFrame);
        h.advanceFrames(1);
        if (frame == 40) app().fireCount = -1;
    }
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(monkey->finish(), 1);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("monkey: seed 5, 40 frames: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("monkey: screens reached: QM_Menu (frame 0)", 0), 0u) << lines[1];
    EXPECT_EQ(lines[3], "monkey: frame 40: broken rule: fireCount is never negative: fireCount is -1");
    monkey.reset();
}

TEST_F(MonkeyGame, AMonkeyThatBreaksNothingSaysSo) {
    startOnTheMenu();
    BattleKeys keys;
    std::vector<std::string> lines;
    std::optional<Monkey> monkey;
    monkey.emplace(
        Monkey::Settings{.seed = 11}, keys, [&](const std::string& line) { lines.push_back(line); },
        [] { FAIL() << "stopped"; });
    for (int frame = 1; frame <= 300; ++frame) {
        monkey->beforeFrame(kite::testkit::Harness::kFrame);
        h.advanceFrames(1);
    }
    EXPECT_EQ(monkey->finish(), 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "monkey: every rule held");
    EXPECT_EQ(lines[0].rfind("monkey: seed 11, 300 frames: ", 0), 0u) << lines[0];
    monkey.reset();
}

}  // namespace
}  // namespace host
