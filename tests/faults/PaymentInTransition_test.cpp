// A payment's answer comes from the payment service's own thread whenever it comes: on the frame the
// player leaves the menu, in the middle of the cross-fade, on the frame the next screen takes over or
// later. Each time the pack is credited exactly once, in the record and in the store.
#include <climits>
#include <thread>

#include "engine/core/Director.h"
#include "game/app/GameRuntime.h"
#include "game/screens/QM_Gold.h"
#include "game/screens/QM_MeiZi.h"
#include "game/ui/DialogZ.h"
#include "tests/game/DialogFixture.h"

namespace {

struct PaymentInTransition : DialogFixture {
    QM_Gold* shop = nullptr;
    void openShop(int gold) {
        heard.clear();
        h.java.payments.clear();
        startOnTheMenu(gold);
        shop = open(QM_Gold::createNode(), dialog_z::kDialog);
    }
};

TEST_F(PaymentInTransition, AnAnswerFromAnotherThreadIsCreditedOnceWheneverItComes) {
    constexpr int kGold = 1000, kPack0 = 500;
    // Frames after the tap that leaves the menu (the cross-fade takes half a second, 30 frames).
    const int answerFrames[] = {0, 1, 15, 29, 30, 31, 45, 90};
    for (int answerAt : answerFrames) {
        SCOPED_TRACE("answered " + std::to_string(answerAt) + " frames into the change of screen");
        endRun();
        removeSave();
        openShop(kGold);
        tap(shop, 200);
        ASSERT_EQ(h.java.payments, std::vector<int>{0});
        tap(shop, QM_Gold::kCloseTag);
        kite::Node* startButton = host()->childByTag(QM_Menu::kStartTag);
        ASSERT_NE(startButton, nullptr);
        h.tap(h.centreOf(startButton->children().at(0)));
        h.advanceFrames(answerAt);
        std::thread payer([] { game_runtime::paymentSucceeded(); });
        payer.join();
        h.advanceFrames(120);
        kite::Scene* scene = h.director().runningScene();
        ASSERT_NE(scene, nullptr);
        ASSERT_FALSE(scene->children().empty());
        EXPECT_NE(dynamic_cast<QM_MeiZi*>(scene->children()[0]), nullptr) << "the character screen took over";
        EXPECT_EQ(app_()->gold, kGold + kPack0);
        EXPECT_EQ(store().getInt("info_total_gold"), kGold + kPack0);
        EXPECT_EQ(heard["Fuc0"], 1);
    }
}

// A purse already near the top stops there, whichever screen the answer finds.
TEST_F(PaymentInTransition, AnAnswerAfterTheShopWentStopsAFullPurseAtTheTop) {
    openShop(INT_MAX - 100);
    tap(shop, 200);
    tap(shop, QM_Gold::kCloseTag);
    h.tap(h.centreOf(host()->childByTag(QM_Menu::kStartTag)->children().at(0)));
    h.advanceFrames(90);
    std::thread payer([] { game_runtime::paymentSucceeded(); });
    payer.join();
    h.advanceFrames(10);
    EXPECT_EQ(app_()->gold, INT_MAX);
    EXPECT_EQ(store().getInt("info_total_gold"), INT_MAX);
}

}  // namespace
