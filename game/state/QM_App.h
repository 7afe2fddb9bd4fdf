#pragma once
#include <span>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefCounted.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/Payments.h"
#include "game/ui/Strings.h"

namespace kite {
class Node;
class Sprite;
class DigitLabel;
class TextLabel;
}  // namespace kite

class QM_Fj;

namespace saved {
enum class Field : unsigned char;
}

// The one shared record of the game: progress and balances, options, the daily visit, the battle
// that runs or has just ended, and the flags by which one screen tells another what to do. Screens
// read and write its fields directly.
class QM_App : public kite::RefCounted {
  public:
    static constexpr int kLevels = 100;
    static constexpr int kAchievements = 37;
    static constexpr int kDragons = 4;
    static constexpr int kWeapons = 3;

    // Made on the first call (during launch) and kept for the whole run.
    static QM_App* share();
    // Ends the record so that the next share() starts a fresh run (each test case is a run).
    static void purge();
    ~QM_App() override;

    // Saved progress. Every write made while a SaveBatch lives is committed in one transaction when
    // the outermost SaveBatch ends: an operation that writes several keys holds one.
    struct SaveBatch : kite::KeyValueStore::Batch {
        SaveBatch();
    };
    // Writes the field's entry under its key at once (inside a SaveBatch: when the batch ends).
    void saveField(saved::Field field, int index = 0);
    void initGame();
    void loadGame();
    // Reads the fields back from the store: what the record held of them unsaved is dropped.
    void reloadFields(std::span<const saved::Field> fields);
    void saveSelPet();
    void saveInfoData(int code);
    // True when the store holds a save; a marker left without the first start's defaults (an
    // interrupted first start of an earlier build) is not one. Writes nothing: initGame sets the marker.
    bool isHaveSaveFile();
    // True while what is saved reaches the store: false without one, while it is read-only or in
    // use by another program, and while its commits fail (a full disk).
    bool keepsProgress() const;
    void saveGameData_int(const char* key, int value);
    void saveGameData_bool(const char* key, bool value);
    int loadGameData_int(const char* key);
    bool loadGameData_bool(const char* key);

    // Achievements: dealCj reaches and saves those the statistics have earned since the last
    // evaluation; checkCjNum(0) counts the reached ones (any other flag: 0).
    void dealCj();
    int checkCjNum(int flag);

    // Display and sound helpers. Each returns the new node (already added), or nullptr when its
    // picture is missing.
    void tw_playEffect(const char* name);
    kite::DigitLabel* addNum(kite::Node* parent, int value, const char* image, kite::Vec2 position,
                             kite::Vec2 anchor, int z, int tag);
    kite::TextLabel* addNumTTF(kite::Node* parent, int value, float size, kite::Rgb colour,
                               kite::Vec2 position, kite::Vec2 anchor, int z, int tag);
    kite::TextLabel* addString(kite::Node* parent, const char* text, float size, kite::Rgb colour,
                               kite::Vec2 position, kite::Vec2 anchor, int z, int tag);
    kite::Sprite* addImage(kite::Node* parent, const char* frame, kite::Vec2 position, kite::Vec2 anchor,
                           int z, int tag, bool flipX);
    kite::Sprite* addImage_ex(kite::Node* parent, const char* frame, kite::Vec2 position, kite::Vec2 anchor,
                              int z, int tag, bool flipX, float scale);

    // The battle: the mission the level select chose, then the running battle's shared state, which
    // resetBattle() sets up for a new battle and which describes the last one after it ends.
    bool bossLevel = false;
    int bossIndex = 0;
    bool bossDefeated = false;
    bool bossSpawned = false;
    int levelIndex = 0;
    int targetKind = 0;
    int targetCount = 0;
    QM_Fj* roleSprite = nullptr;  // not owned: the battle's heroine, cleared by clearBattleNodes()
    bool fastMode = false;
    int fastTick = 0;
    int fastLength = 0;
    int sprintFactor = 0;
    int difficulty = 0;
    bool levelCleared = false;
    int endTick = 0;
    bool roleDead = false;
    int shakeTick = 0;
    bool battleRunning = false;
    bool shieldOn = false;
    bool roleInvincible = false;
    int roleInvincibleTick = 0;

    // A new battle's state; the mission (bossLevel, bossIndex, levelIndex, targetKind, targetCount) is
    // kept, as the level select has just written it. The battle's set-up calls it first.
    void resetBattle();
    // Forgets the battle's nodes; the battle's exit calls it, so nothing reaches a dead sprite between
    // battles.
    void clearBattleNodes();

    // Progress, options and the last battle's figures; those the constructor does not set start at zero.
    int rewardIndex = 0;
    bool firstDay = false;
    int lastDay = 0;
    bool doLeft = false;
    bool loadPending = false;
    bool menuMusicPending = false;
    bool soundOn = false;
    bool musicOn = false;
    bool adsRemoved = false;
    bool leftPetHave = false, rightPetHave = false;
    int leftPetIndex = 0, rightPetIndex = 0;
    int leftPetStar = 0, rightPetStar = 0;
    int leftPetLevel = 0, rightPetLevel = 0;
    int leftPetExp = 0, rightPetExp = 0;
    int bulletLevel[kWeapons] = {};
    int ccCount = 0;
    int hdCount = 0;
    int fireCount = 0;
    bool startSprintArmed = false;
    bool startShieldArmed = false;
    int roleIndex = 0;
    int mapIndex = 0;
    int statGetAllItem = 0;
    int statUseSkillUp = 0;
    int statCcNum = 0;
    int statWqMaxLv = 0;
    int statPetHaveLvUp = 0;
    int statTotalMove = 0;
    int statTotalUseItem = 0;
    int statTotalPetMaxLv = 0;
    int bestMove = 0;
    int bestNum = 0;
    int bestGold = 0;
    int gameCount = 0;
    int gold = 0;
    int diamonds = 0;
    int statTotalKill = 0;
    int statTotalUseGold = 0;
    int statTotalPetNum = 0, statAllPetNum = 0;
    std::vector<std::string> petIndexList, petLevelList, petExpList, petStarList;
    int petCount = 0;
    int roleHp = 0;
    bool roleOpen[kDragons] = {};
    bool levelOpen[kLevels] = {};
    bool levelComplete[kLevels] = {};
    bool achievementOpen[kAchievements] = {};
    bool achievementTaken[kAchievements] = {};
    int lastMove = 0;
    int lastKills = 0;
    int lastGold = 0;
    int lastPetExp = 0;
    bool gamePx = false;
    bool firstFx = false;
    bool teach0Complete = false;
    int teachIndex = 0;
    // The payment asked of the Java side and its answer, kept for the whole run: a shop the player
    // left does not take its payment with it.
    Payments payments{*this};
    // The calendar date of the last daily-reward decision, in days since 1970 (0: not known, as in
    // saves made before the date was kept). Whole dates survive the turn of the year.
    int lastDate = 0;
    // The saved request of the pending payment (Payments): its pack number + 1, 0 for none.
    int payRequest = 0;
    // The result's new-achievement tip is still to be shown (a tutorial page led away from it).
    bool resultTipWaiting = false;
    // The language of every text, as the Java side said when the record was made.
    strings::Language language = strings::Language::en;
    // The tip that progress is not being kept has been shown in this run.
    bool unkeptTipShown = false;
    // The achievements are opened from the character screen, and their Back returns there.
    bool cjFromMeiZi = false;

  private:
    QM_App();
    void loadField(saved::Field field);
    void loadPetLists();
    // The music and sound switches as the player last left them, where the store holds them.
    void loadSoundSwitches();
};
