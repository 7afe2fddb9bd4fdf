#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/gles/PictureMatch.h"

namespace kite::test {
namespace {

// The program itself, headless, draws the main menu with the daily dialog once with each backend:
// the two screenshots agree within the scene tolerance.
TEST(MenuShots, BothBackendsDrawTheSameMainMenu) {
    TempDir dir;
    std::vector<Picture> shots;
    for (const char* backend : {"sdl", "gles"}) {
        const std::string shot = dir.file(std::string(backend) + ".png");
        const std::string command = std::string(WYRMWING_PROGRAM) + " --headless --renderer " + backend +
                                    " --frames 240 --save-dir " + dir.file(backend) + " --screenshot " +
                                    shot + " > " + dir.file(std::string(backend) + ".log") + " 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        shots.emplace_back(shot);
        ASSERT_TRUE(shots.back().ok()) << shot;
    }
    ASSERT_EQ(shots[0].width(), shots[1].width());
    ASSERT_EQ(shots[0].height(), shots[1].height());
    const int allowed = static_cast<int>(shots[0].width() * shots[0].height() * kUnmatchedShare);
    EXPECT_LE(unmatched(shots[0], shots[1]), allowed);
    EXPECT_LE(unmatched(shots[1], shots[0]), allowed);
    // The dialog is up in both: its green collect button fills the middle below the reward.
    for (const Picture& p : shots) {
        const Rgb8 c = p.at(420, 480);
        EXPECT_GT(c.g, c.r + 40) << "collect button green";
    }
}

}  // namespace
}  // namespace kite::test
