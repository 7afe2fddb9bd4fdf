/*
 * Makes the one shared record, ends it, and resets the part of it that belongs to a battle. The
 * constructor lays down a new player's values in memory; initGame() can write them out as the
 * first save, and loadGame() reads stored values over them. The store is touched here only for the
 * two sound switches.
 */
#include "game/state/QM_App.h"

#include "engine/base/Log.h"
#include "engine/core/Calendar.h"
#include "engine/platform/JavaSide.h"
#include "game/state/Economy.h"

namespace {
QM_App* instance = nullptr;
}

QM_App* QM_App::share() {
    if (!instance) instance = new QM_App();
    return instance;
}

void QM_App::purge() {
    if (instance) instance->release();
    instance = nullptr;
}

// Destroying payments takes its two observers off the Director's notification hub, so the hub must
// still be alive when the record goes.
QM_App::~QM_App() = default;

QM_App::QM_App() {
    const kite::CalendarDate today = kite::today();
    lastDay = kite::dayOfYear(today);
    lastDate = static_cast<int>(kite::daysSinceEpoch(today));
    rewardIndex = 0;
    firstDay = true;

    // With sound off on the device the game stays silent; with it on, the switches the player last
    // chose in the settings decide (a player who switched the music off expects it to stay off).
    bool sound = true;
    std::string languageName = "none";
    if (kite::JavaSide* java = kite::javaSide()) {
        if (auto answer = java->getSoundSet()) sound = *answer;
        languageName = java->getLanguage();
    }
    language = strings::languageNamed(languageName);
    kite::log("getLanguage = %s", language == strings::Language::zh ? "zh" : "en");
    kite::log("getSoundSet = %d", sound ? 1 : 0);
    soundOn = musicOn = sound;
    // Skipped when the device is silent: both switches then stay off for this run, whatever the
    // store holds.
    if (sound) loadSoundSwitches();

    doLeft = loadPending = menuMusicPending = gamePx = true;

    leftPetHave = rightPetHave = false;
    leftPetIndex = rightPetIndex = 0;
    leftPetStar = rightPetStar = 1;
    leftPetLevel = rightPetLevel = 1;
    leftPetExp = rightPetExp = 0;
    petCount = 0;

    gold = kStartingGold;
    diamonds = kStartingDiamonds;

    roleHp = 2;
    // Only the first dragon and the first level start open; the other entries keep the header's
    // false.
    roleOpen[0] = true;
    levelOpen[0] = true;

    teachIndex = 0;
    firstFx = false;
}

void QM_App::resetBattle() {
    clearBattleNodes();
    bossDefeated = bossSpawned = false;
    fastMode = false;
    fastTick = fastLength = 0;
    sprintFactor = 1;
    difficulty = 1;
    levelCleared = roleDead = false;
    endTick = shakeTick = 0;
    battleRunning = false;
    shieldOn = roleInvincible = false;
    roleInvincibleTick = 0;
}

void QM_App::clearBattleNodes() {
    roleSprite = nullptr;
}
