/*
 * Plays short input scripts through the runner and checks what reaches the game and at which
 * frame. The fixture parses the text, hands the commands to a runner with frames of 1/60 second,
 * and steps it as a host would: beforeFrame, afterFrame, then the frame number goes up. A
 * recording target turns every call into a line of text stamped with that number, so a test
 * compares one list for both order and timing. Failures are read from the runner itself.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hosts/desktop/drive/ScriptRunner.h"

namespace host {
namespace {

// Writes down what the script did and at which frame: input before frame N is "N down 1,2";
// a capture of the frame N just drawn is "N shot a.png".
class RecordingTarget : public ScriptTarget {
  public:
    void touchDown(kite::Vec2 at) override { note("down", at); }
    void touchMove(kite::Vec2 at) override { note("move", at); }
    void touchUp(kite::Vec2 at) override { note("up", at); }
    void keyBack() override { events.push_back(std::to_string(frame) + " back"); }
    void keyMenu() override { events.push_back(std::to_string(frame) + " menu"); }
    void gameKey(GameKey key, bool down) override {
        // Indexed by the value of the GameKey, so the names must stay in the order of that enum.
        const char* names[] = {"left", "right", "up", "down", "pause", "bomb"};
        events.push_back(std::to_string(frame) + (down ? " press " : " release ") +
                         names[static_cast<int>(key)]);
    }
    bool saveScreenshot(const std::string& path) override {
        // Noted before the answer is given, so a capture that fails still appears among the
        // events.
        events.push_back(std::to_string(frame) + " shot " + path);
        return !unwritable.contains(path);
    }
    bool saveDump(const std::string& path) override {
        events.push_back(std::to_string(frame) + " dump " + path);
        return !unwritable.contains(path);
    }
    bool logContains(std::string_view text) override {
        // The text must lie within a single line; one that runs across two log lines is not found.
        for (const std::string& line : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    void note(const char* what, kite::Vec2 at) {
        char text[64];
        // %g drops trailing zeros, so a point reads "10,20" in the expected lists.
        std::snprintf(text, sizeof text, "%d %s %g,%g", frame, what, at.x, at.y);
        events.push_back(text);
    }

    // Moved on by the fixture after afterFrame, so input before a frame and the capture after it
    // carry the same number.
    int frame = 0;
    std::vector<std::string> events;
    std::vector<std::string> log;
    std::set<std::string> unwritable;
};

class ScriptRunnerTest : public ::testing::Test {
  protected:
    ScriptRunner& load(const std::string& text) {
        InputScript s = parseScript(text, "play.txt");
        EXPECT_TRUE(s.ok()) << s.error;
        // At 60 frames a second, the tests' waits come out as whole frames: 0.05 s is 3, 0.1 s is
        // 6 and 0.5 s is 30.
        runner.emplace(s.commands, "play.txt", target, 1.0 / 60);
        return *runner;
    }
    // Runs frames the way the host does, stopping early when the script fails.
    void runFrames(int n) {
        for (int i = 0; i < n && !runner->failed(); ++i) {
            runner->beforeFrame();
            // A script that fails in beforeFrame gets no afterFrame, and the frame number stays
            // where it failed.
            if (runner->failed()) return;
            runner->afterFrame();
            ++target.frame;
        }
    }
    // The frame before which the script had played everything.
    int framesUntilDone(int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            runner->beforeFrame();
            // Asked between beforeFrame and afterFrame, so the result counts the frames already
            // finished. A failure ends the loop with a frame number too; -1 means the limit ran
            // out.
            if (runner->done() || runner->failed()) return target.frame;
            runner->afterFrame();
            ++target.frame;
        }
        return -1;
    }

    // Declared before the runner that plays into it, so it outlives the runner.
    RecordingTarget target;
    std::optional<ScriptRunner> runner;
};

TEST_F(ScriptRunnerTest, ATapHoldsTheFingerDownForOneFrame) {
    // The second tap goes down at the boundary where the first comes up, so two taps end at frame
    // 2, not 3.
    load("tap 10 20\ntap 30 40\n");
    runFrames(5);
    EXPECT_EQ(target.events,
              (std::vector<std::string>{"0 down 10,20", "1 up 10,20", "1 down 30,40", "2 up 30,40"}));
}

TEST_F(ScriptRunnerTest, WaitsLastTheirFramesAndInstantCommandsShareABoundary) {
    // "wait 0" takes no frame: back and menu both land at frame 30.
    load("down 1 1\nmove 2 2\nwait 0.5\nup 3 3\nkey back\nwait 0\nkey menu\n");
    runFrames(40);
    EXPECT_EQ(target.events,
              (std::vector<std::string>{"0 down 1,1", "0 move 2,2", "30 up 3,3", "30 back", "30 menu"}));
}

// A held direction lasts from its key-down to its key-up; a button is pressed and let go at once.
TEST_F(ScriptRunnerTest, HeldKeysLastUntilLetGoAndButtonsTakeNoFrame) {
    load("key-down left\nkey-down up\nwait 0.1\nkey-up left\nkey pause\nkey bomb\nwait 0.05\nkey-up up\n");
    runFrames(20);
    EXPECT_EQ(target.events, (std::vector<std::string>{"0 press left", "0 press up", "6 release left",
                                                       "6 press pause", "6 release pause", "6 press bomb",
                                                       "6 release bomb", "9 release up"}));
}

TEST_F(ScriptRunnerTest, ADragSpreadsItsMovesOverItsFramesAndEndsWhereItSays) {
    // Each move covers a third of the way: 20,-10, then 40,-20, then the end point, where the
    // finger also lifts before frame 3.
    load("drag 0 0 60 -30 0.05\n");  // three frames
    runFrames(10);
    EXPECT_EQ(target.events, (std::vector<std::string>{"0 down 0,0", "1 move 20,-10", "2 move 40,-20",
                                                       "3 move 60,-30", "3 up 60,-30"}));
}

TEST_F(ScriptRunnerTest, AnInstantDragStillMovesOnce) {
    // With no time to spread over, the move and the lift share the boundary after the touch, so
    // the finger is still down for one frame.
    load("drag 5 5 9 9 0\n");
    runFrames(3);
    EXPECT_EQ(target.events, (std::vector<std::string>{"0 down 5,5", "1 move 9,9", "1 up 9,9"}));
}

TEST_F(ScriptRunnerTest, CapturesShowTheFrameDrawnAfterThePrecedingInput) {
    // Each capture takes up a frame of its own, which is why the dump comes at 2 and the back key
    // at 3.
    load("tap 5 5\nscreenshot a.png\ndump t.json\nkey back\n");
    runFrames(6);
    // The tap's up lands before frame 1, so frame 1 is the first one drawn after it.
    EXPECT_EQ(target.events, (std::vector<std::string>{"0 down 5,5", "1 up 5,5", "1 shot a.png",
                                                       "2 dump t.json", "3 back"}));
}

TEST_F(ScriptRunnerTest, DoneOnlyOnceEveryCommandHasPlayed) {
    load("wait 0.1\ntap 1 1\nscreenshot a.png\n");
    EXPECT_FALSE(runner->done());
    // Line numbers start at 1, which leaves 0 to say that nothing is left to play.
    EXPECT_EQ(runner->nextLine(), 1);
    // Six frames of waiting, one for the tap, one for the screenshot.
    EXPECT_EQ(framesUntilDone(), 8);
    EXPECT_TRUE(runner->done());
    EXPECT_EQ(runner->nextLine(), 0);
}

TEST_F(ScriptRunnerTest, AnEmptyScriptIsDoneAtOnce) {
    load("# nothing\n");
    EXPECT_EQ(framesUntilDone(), 0);
}

TEST_F(ScriptRunnerTest, ExpectLogPassesOnAnyEarlierLineAndFailsWithItsLine) {
    target.log = {"gallery: 365 pictures", "gallery: page 2 of 52"};
    load("expect-log page 2\n\nexpect-log page 3 of\ntap 1 1\n");
    runFrames(5);
    EXPECT_TRUE(runner->failed());
    EXPECT_FALSE(runner->done());
    EXPECT_EQ(runner->failure(), "play.txt:3: expect-log: no log line so far contains 'page 3 of'");
    // Nothing after the failed expectation runs.
    EXPECT_TRUE(target.events.empty());
}

TEST_F(ScriptRunnerTest, ExpectLogSeesLinesLoggedWhileTheScriptRuns) {
    load("wait 0.05\nexpect-log bought\n");
    // Stops inside the three-frame wait, so the line is logged before the expectation is reached.
    runFrames(2);
    target.log.push_back("shop: bought pack 3");
    runFrames(5);
    EXPECT_FALSE(runner->failed()) << runner->failure();
    EXPECT_TRUE(runner->done());
}

TEST_F(ScriptRunnerTest, ACaptureThatCannotBeWrittenFailsTheRun) {
    target.unwritable = {"nowhere/t.json"};
    // The failed dump ends the script at frame 1, so the back key on the last line is not played.
    load("screenshot ok.png\ndump nowhere/t.json\nkey back\n");
    runFrames(5);
    EXPECT_TRUE(runner->failed());
    EXPECT_EQ(runner->failure(), "play.txt:2: dump: cannot write 'nowhere/t.json'");
    EXPECT_EQ(target.events, (std::vector<std::string>{"0 shot ok.png", "1 dump nowhere/t.json"}));
}

}  // namespace
}  // namespace host
