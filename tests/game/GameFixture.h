#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Calendar.h"
#include "engine/core/Director.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextLabel.h"
#include "engine/store/KeyValueStore.h"
#include "game/app/AppDelegate.h"
#include "game/app/ScreenFlow.h"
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

    // Launches the app, lets prepare change the record, and follows the main menu's start button
    // until the character screen has faded in.
    void startOnTheCharacterScreen(const std::function<void(QM_App&)>& prepare = {}) {
        start();
        if (prepare) prepare(*app_());
        flow::follow(flow::Trigger::menuRole);
        h.advanceSeconds(0.6);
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
    using Fill = std::function<void(kite::KeyValueStore&)>;
    void seedSave(const Fill& fill) {
        kite::KeyValueStore& s = h.store();
        s.setBool("isHaveSaveFileXml", true);
        s.setInt("info_total_gold", 2000);
        s.setInt("role_hp", 2);
        s.setBool("gk_open0", true);
        s.setBool("role_open0", true);
        fill(s);
        s.flush();
    }
    // A save whose last daily reward, the one at rewardIndex, was collected on that day.
    void seedLastCollection(kite::CalendarDate day, int rewardIndex, const Fill& fill = {}) {
        seedSave([&](kite::KeyValueStore& s) {
            s.setBool("game_first_day", false);
            s.setInt("get_reward_index", rewardIndex);
            s.setInt("game_day", kite::dayOfYear(day));
            s.setInt("game_date", static_cast<int>(kite::daysSinceEpoch(day)));
            if (fill) fill(s);
        });
    }
    // Today's reward already collected, so the main menu opens no daily dialog.
    static constexpr kite::CalendarDate kCollectedToday{2026, 12, 23};
    void seedCollectedToday(const Fill& fill = {}) {
        h.setToday(kCollectedToday);
        seedLastCollection(kCollectedToday, 0, fill);
    }

    // The screen the running scene shows, or nullptr when it is not a T.
    template <class T = kite::Node>
    T* running() const {
        kite::Scene* scene = kite::Director::shared().runningScene();
        return scene && !scene->children().empty() ? dynamic_cast<T*>(scene->children()[0]) : nullptr;
    }
    // The dialog of type T open on a node; a closed one stays attached, emptied, and is not found.
    template <class T>
    static T* openDialog(const kite::Node* on) {
        for (kite::Node* n : on->children())
            if (auto* d = dynamic_cast<T*>(n); d && !d->children().empty()) return d;
        return nullptr;
    }
    // A node is drawn and touchable only while it and every ancestor are visible.
    static bool shown(const kite::Node* n) {
        for (; n; n = n->parent())
            if (!n->isVisible()) return false;
        return true;
    }
    // The middle of a one-button menu's button, and a tap on it.
    static kite::Vec2 buttonAt(const kite::Node* menu) {
        return kite::testkit::Harness::centreOf(menu->children().at(0));
    }
    void tapButton(const kite::Node* menu) {
        ASSERT_NE(menu, nullptr);
        h.tap(buttonAt(menu));
    }
    static std::string text(const kite::Node* label) {
        if (auto* d = dynamic_cast<const kite::DigitLabel*>(label)) return d->string();
        if (auto* t = dynamic_cast<const kite::TextLabel*>(label)) return t->string();
        return "(no label)";
    }

    // An audio call ("effect", "music-loop" …) with the sound's content name; an effect by its file.
    bool played(const std::string& op, const std::string& name) const {
        const kite::RecordingAudio::Call call{op, name};
        return std::count(h.audio.calls.begin(), h.audio.calls.end(), call) > 0;
    }
    bool played(const char* effect) const { return played("effect", std::string("sound/") + effect); }
    bool clicked() const { return played("click.wav"); }
    void post(const char* name) { h.director().notifications().post(name); }
    bool observing(kite::RefCounted* target, const char* name) {
        return h.director().notifications().isObserving(target, name);
    }
};
