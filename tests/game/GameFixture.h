#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include <memory>

#include "engine/core/Director.h"
#include "engine/store/KeyValueStore.h"
#include "game/app/AppDelegate.h"
#include "game/state/QM_App.h"
#include "tests/support/Harness.h"

// A run of the game on the generated content pack, with a fresh save directory. start() is the
// launch of the app; restart() ends the run (keeping the save) and launches again.
struct GameFixture : ::testing::Test {
    kite::testkit::Harness h;
    std::unique_ptr<AppDelegate> app;

    GameFixture() {
        QM_App::purge();
        h.setContentRoot(WYRMWING_CONTENT_ROOT);
    }
    ~GameFixture() override {
        h.director().reset();
        QM_App::purge();
    }

    void start() {
        h.store();  // opens the store in the temporary save directory
        app = std::make_unique<AppDelegate>();
        ASSERT_TRUE(app->run());
        h.advanceFrames(1);
    }

    void restart() {
        endRun();
        h.audio.calls.clear();
        start();
    }

    // Deletes the save as an uninstall would (the store must be closed: endRun first).
    void removeSave() {
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((h.saveFile() + suffix).c_str());
    }

    // Ends the run as the process would (the scene ends, the store closes), keeping the save file.
    void endRun() {
        h.director().reset();
        QM_App::purge();
        app.reset();
        h.log.clear();
        h.director().setRenderer(&h.renderer);
        h.director().setAudio(&h.audio);
        h.setContentRoot(WYRMWING_CONTENT_ROOT);
    }

    // Runs `session` in a child process that is killed just before its store's commit number `kill`
    // (counting from 1). Returns true if the session finished before reaching that commit.
    bool runKilledAt(int kill, const std::function<void()>& session) {
        EXPECT_EQ(h.director().store(), nullptr) << "a connection must not cross a fork";
        const pid_t child = fork();
        if (child == 0) {
            int commits = 0;
            h.store().setCommitHook([&] {
                if (++commits == kill) raise(SIGKILL);
            });
            session();
            _exit(::testing::Test::HasFailure() ? 3 : 0);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), SIGKILL);
            return false;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the session failed in the child";
        return true;
    }

    QM_App* app_() { return QM_App::share(); }
    kite::KeyValueStore& store() { return h.store(); }

    // A save as an earlier run left it: written straight into the store before the launch.
    void seedSave(const std::function<void(kite::KeyValueStore&)>& fill) {
        kite::KeyValueStore& s = h.store();
        s.setBool("isHaveSaveFileXml", true);
        s.setInt("info_total_gold", 2000);
        s.setInt("role_hp", 2);
        s.setBool("gk_open0", true);
        s.setBool("role_open0", true);
        fill(s);
        s.flush();
    }
};
