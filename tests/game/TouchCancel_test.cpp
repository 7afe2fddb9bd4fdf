#include <functional>

#include "engine/scene/Scene.h"
#include "game/screens/QM_Eday.h"
#include "game/ui/QM_Bsp.h"
#include "tests/game/GameFixture.h"

namespace {

// A finger down on the daily dialog's Collect button when its touch is cancelled collects nothing.
struct TouchCancelTest : GameFixture {
    // The daily dialog while it shows its Collect button.
    QM_Eday* openDialog() {
        for (kite::Node* n : h.allNodes())
            if (auto* d = dynamic_cast<QM_Eday*>(n); d && d->childByTag(QM_Eday::kCollectTag)) return d;
        return nullptr;
    }
    // Presses Collect, cancels the touch the given way, then lifts the finger on the button.
    void check(const std::function<void(kite::testkit::Harness&)>& cancel) {
        kite::RefPtr<QM_Eday> dialog(openDialog());
        ASSERT_TRUE(dialog) << "a fresh install offers the first reward";
        kite::RefPtr<QM_Bsp> collect(bsp_touch::button(dialog.get(), QM_Eday::kCollectTag));
        ASSERT_TRUE(collect);
        const kite::Vec2 on = kite::testkit::Harness::centreOf(collect.get());

        h.press(on);
        ASSERT_TRUE(collect->pressed);
        ASSERT_EQ(collect->color(), kite::Rgb(150, 150, 150));
        cancel(h);
        EXPECT_FALSE(collect->pressed);
        EXPECT_EQ(collect->color(), kite::Rgb(255, 255, 255)) << "white again";
        h.release(on);  // whatever touch is left ends on the button
        h.advanceFrames(1);

        EXPECT_FALSE(h.log.contains("getReward"));
        EXPECT_EQ(app_()->gold, 2000);
        EXPECT_EQ(store().getInt("info_total_gold"), 2000);
        EXPECT_EQ(store().getInt("get_reward_index"), 0);
        EXPECT_NE(dialog->childByTag(QM_Eday::kCollectTag), nullptr) << "the dialog is still open";
    }
};

TEST_F(TouchCancelTest, ACancelledTouchOnCollectPaysNothingAndLeavesTheDialogOpen) {
    const struct {
        const char* cause;
        std::function<void(kite::testkit::Harness&)> cancel;
    } cases[] = {
        {"a second touch begins before the first ended",
         [](auto& h) {
             h.press({5, 5});
         }},
        {"a screen transition starts", [](auto& h) { h.director().replace(kite::Scene::create(), 0.5f); }},
    };
    h.setToday({2026, 6, 15});
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        check(c.cancel);
        restart();
    }
    // The same finger, lifted rather than cancelled, collects: the cases above reached the dialog.
    QM_Eday* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    h.tap(kite::testkit::Harness::centreOf(bsp_touch::button(dialog, QM_Eday::kCollectTag)));
    EXPECT_EQ(app_()->gold, 2300);
}

}  // namespace
