#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/base/Geometry.h"
#include "hosts/desktop/drive/AutoplayScreens.h"
#include "hosts/desktop/drive/BattleWatch.h"
#include "hosts/desktop/drive/Bot.h"
#include "hosts/battle/GameKeys.h"

class QM_Game;

namespace host {

// `wyrmwing --autoplay N`: the bot plays N battles, one after the other, through the touch path a
// finger uses. It puts a finger down on the heroine and drags it (the battle's drag is relative),
// lifts it to tap the bomb button, and never moves her or changes the record any other way.
// After each battle it prints one line. On a campaign it goes on from the result screen as a
// player would, by the screens' buttons (AutoplayScreens), to the next open level; otherwise it
// enters the next battle of its one level the way `--battle` does. It stands in front of the
// battle's keys, which it passes on.
class Autoplay : public GameKeyTarget {
  public:
    struct Settings {
        int battles = 1;
        int level = 1;
        // From the main menu through the screens, the level the map offers next; `level` is then
        // that of the running battle.
        bool campaign = false;
        uint32_t seed = 1;
        // A battle that has not ended after this much game time counts as lost.
        int64_t capFrames = 10 * 60 * 60;
    };
    using Print = std::function<void(const std::string&)>;

    // keys: the battle's own keys, which still work; print: one call per line of the report;
    // finished: called once when the last battle has been reported (or cannot start).
    Autoplay(Settings settings, GameKeyTarget& keys, Print print, std::function<void()> finished);

    // Enters the first battle; false when it cannot (the line saying so is printed).
    bool start();
    // Tells the watch (not owned) where each battle starts and ends; each battle line then ends with
    // its figures.
    void setBattleWatch(BattleWatch* watch) { watch_ = watch; }

    void key(GameKey key, bool down) override;
    void stickAxis(bool vertical, int value) override;
    // The keys first, then the bot looks at the field and moves its finger.
    void beforeFrame(double seconds) override;

    int played() const { return played_; }
    int won() const { return won_; }
    // "autoplay: won W of N battles", saying so when the run ended before all were played; a
    // campaign adds the levels completed, the gold and the achievements reached.
    std::string summary() const;

  private:
    enum class Stage { Entering, Flying, Decided, Between, Done };
    struct Figures {
        int distance = 0, coins = 0, kills = 0;
    };

    void enter();
    void begin();
    void between();
    void fly(QM_Game& game);
    BotField look(QM_Game& game);
    void report(bool win, const Figures& figures, const char* note);
    void next();
    // The finger.
    void steer(QM_Game& game, kite::Vec2 goal);
    void tapBomb(QM_Game& game);
    void lift();

    Settings settings_;
    GameKeyTarget& keys_;
    Print print_;
    std::function<void()> finished_;
    BattleWatch* watch_ = nullptr;
    Bot bot_;
    Stage stage_ = Stage::Entering;
    int played_ = 0, won_ = 0;
    int64_t stageFrames_ = 0, battleFrames_ = 0;
    float frameSeconds_ = 0;  // of game time, as the host's frames last
    bool win_ = false, ended_ = false;
    Figures seen_;  // the running battle's own figures, as last seen
    BotMove move_;
    // Where each thing was at the last look, for its velocity.
    std::unordered_map<const void*, kite::Vec2> lastSeen_;
    // The finger: up, or down and dragging, anchored where it went down and where she was then.
    bool fingerDown_ = false;
    kite::Vec2 finger_, anchorFinger_, anchorHero_;
    int tapStep_ = 0;  // 1: lifted for the bomb; 2: down on the button
    kite::Vec2 tapAt_;
    bool pageTouch_ = false;  // down on a page of the tutorial
    AutoplayScreens screens_;
};

}  // namespace host
