#include "engine/core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace kite {
namespace {

// Runs f on a thread of its own and waits for it.
template <class F>
void onAnotherThread(F f) {
    std::thread(f).join();
}

TEST(MainThreadQueue, TheLastThreadBoundIsTheMainThread) {
    MainThreadQueue queue;
    EXPECT_TRUE(queue.isMainThread());  // the thread that made it, until another is bound

    // Asked while the bound thread lives: a thread that has ended may hand its id to the next one.
    bool mainThere = false, mainElsewhere = true;
    onAnotherThread([&] {
        queue.setMainThread(std::this_thread::get_id());
        mainThere = queue.isMainThread();
        onAnotherThread([&] { mainElsewhere = queue.isMainThread(); });
    });
    EXPECT_TRUE(mainThere);
    EXPECT_FALSE(mainElsewhere);
    EXPECT_FALSE(queue.isMainThread());

    // No thread at all, as in the background.
    queue.setMainThread({});
    EXPECT_FALSE(queue.isMainThread());

    queue.setMainThread(std::this_thread::get_id());
    EXPECT_TRUE(queue.isMainThread());
}

// A payment thread asks and hands work over while the platform binds a new main thread and the
// frames drain: every piece runs once, in order. ThreadSanitizer watches the binding here.
TEST(MainThreadQueue, BindingAgainWhileOtherThreadsAskAndPush) {
    MainThreadQueue queue;
    constexpr int kPieces = 2000;
    std::vector<int> ran;
    std::atomic<bool> done{false};
    std::thread payer([&] {
        for (int i = 0; i < kPieces; ++i) {
            EXPECT_FALSE(queue.isMainThread());
            queue.push([&ran, i] { ran.push_back(i); });
        }
        done = true;
    });
    for (int round = 0; !done || queue.pending() > 0; ++round) {
        if (round % 16 == 0) queue.setMainThread(std::this_thread::get_id());
        queue.drain();
    }
    payer.join();
    ASSERT_EQ(ran.size(), static_cast<size_t>(kPieces));
    for (int i = 0; i < kPieces; ++i) EXPECT_EQ(ran[i], i);
}

}  // namespace
}  // namespace kite
