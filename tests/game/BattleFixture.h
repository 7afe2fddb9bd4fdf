#pragma once
#include <functional>
#include <vector>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteGroup.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/QM_Bullet.h"
#include "game/battle/content/QM_Fj.h"
#include "game/screens/QM_Teach.h"
#include "game/state/Mission.h"
#include "tests/game/GameFixture.h"

// A battle on level N (1-20) of the generated content: the mission is written by setMission, as
// touching the level on the map does, and the battle entered at once by enterBattle. By default the
// start delay of the first battle is already behind the player, and so is the tutorial;
// startFirstBattle() keeps the delay.
struct BattleFixture : GameFixture {
    using Prepare = std::function<void(QM_App&)>;

    // Launches the app (when not yet running), lets prepare change the record, starts the battle
    // and runs frames until its entry has finished.
    QM_Game* startBattle(int level, const Prepare& prepare = {}) { return begin(level, true, prepare); }
    QM_Game* startFirstBattle(int level, const Prepare& prepare = {}) { return begin(level, false, prepare); }

    QM_Game* game() const {
        kite::Scene* scene = kite::Director::shared().runningScene();
        if (!scene) return nullptr;
        for (kite::Node* child : scene->children())
            if (auto* g = dynamic_cast<QM_Game*>(child)) return g;
        return nullptr;
    }
    QM_Fj* hero() const { return QM_App::share()->roleSprite; }

    // Runs frames until the battle's update has run n more times.
    void updates(int n) { h.advanceTimer(game(), "updateGame", n); }
    // Runs frames until the heroine's own update has run n more times.
    void heroUpdates(int n) { h.advanceTimer(hero(), "updateSp", n); }

    // The visible bullets of kinds lo .. hi in flight.
    std::vector<QM_Bullet*> bullets(int lo, int hi) const {
        std::vector<QM_Bullet*> out;
        for (kite::Node* n : game()->bulletBatch->children())
            if (auto* b = dynamic_cast<QM_Bullet*>(n); b && b->isVisible() && b->kind >= lo && b->kind <= hi)
                out.push_back(b);
        return out;
    }

  private:
    QM_Game* begin(int level, bool delayDone, const Prepare& prepare) {
        if (!app) start();
        QM_App& record = *QM_App::share();
        if (!setMission(record, level - 1)) return nullptr;
        if (delayDone) record.teach0Complete = true;
        record.teachIndex = QM_Teach::kPageCount;  // and so is the tutorial, unless prepare says not
        if (prepare) prepare(record);
        EXPECT_TRUE(enterBattle(record, BattleWay::atOnce));
        // Up to the end of the entry, before the first update: tests count every update.
        for (int i = 0; i < 10 && !(game() && game()->isScheduled("updateGame")); ++i) h.advanceFrames(1);
        EXPECT_NE(game(), nullptr);
        return game();
    }
};
