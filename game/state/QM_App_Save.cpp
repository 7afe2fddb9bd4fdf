// Saved progress: one store key per field or array entry, written the moment it changes.
#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/QM_App.h"
#include "game/state/SaveKeys.h"

namespace {

kite::KeyValueStore* store() {
    kite::KeyValueStore* s = kite::Director::shared().store();
    if (!s) {
        static bool told = false;
        if (!told) kite::log("save store is not open: progress is not kept");
        told = true;
    }
    return s;
}

// Key names are formatted into a 64-byte buffer.
std::string key(const char* format, int index) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, index);
    return buffer;
}

// Writes made inside initGame are committed together when it returns.
struct Batch {
    Batch() {
        if (auto* s = store()) s->beginBatch();
    }
    ~Batch() {
        if (auto* s = store()) s->endBatch();
    }
};

}  // namespace

void QM_App::saveGameData_int(const char* k, int value) {
    if (auto* s = store()) {
        s->setInt(k, value);
        s->flush();
    }
}

void QM_App::saveGameData_bool(const char* k, bool value) {
    if (auto* s = store()) {
        s->setBool(k, value);
        s->flush();
    }
}

int QM_App::loadGameData_int(const char* k) {
    auto* s = store();
    return s ? s->getInt(k) : 0;
}

bool QM_App::loadGameData_bool(const char* k) {
    auto* s = store();
    return s ? s->getBool(k) : false;
}

bool QM_App::isHaveSaveFile() {
    if (loadGameData_bool(save_key::kMarker)) return true;
    saveGameData_bool(save_key::kMarker, true);
    return false;
}

void QM_App::saveSelPet() {
    saveGameData_bool("left_pet_have", leftPetHave);
    saveGameData_bool("right_pet_have", rightPetHave);
    saveGameData_int("left_pet_index", leftPetIndex);
    saveGameData_int("right_pet_index", rightPetIndex);
    saveGameData_int("left_pet_star", leftPetStar);
    saveGameData_int("right_pet_star", rightPetStar);
    saveGameData_int("left_pet_lv", leftPetLevel);
    saveGameData_int("right_pet_lv", rightPetLevel);
    saveGameData_int("left_pet_exp", leftPetExp);
    saveGameData_int("right_pet_exp", rightPetExp);
}

int* QM_App::statField(int code) {
    switch (code) {
        case 1:
            return &bestMove;
        case 2:
            return &bestNum;
        case 3:
            return &bestGold;
        case 4:
            return &gameCount;
        case 5:
            return &diamonds;
        case 6:
            return &gold;
        case 7:
            return &statTotalKill;
        case 8:
            return &statTotalUseGold;
        case 9:
            return &statTotalPetNum;
        case 10:
            return &statCcNum;
        case 11:
            return &statWqMaxLv;
        case 12:
            return &statPetHaveLvUp;
        case 13:
            return &statTotalMove;
        case 14:
            return &statTotalUseItem;
        case 15:
            return &statTotalPetMaxLv;
        case 16:
            return &statUseSkillUp;
        case 17:
            return &statGetAllItem;
        case 20:
            return &statAllPetNum;
        default:
            return nullptr;
    }
}

void QM_App::saveInfoData(int code) {
    const char* k = save_key::statistic(code);
    int* field = statField(code);
    if (k && field) saveGameData_int(k, *field);
}

void QM_App::initGame() {
    Batch batch;
    saveGameData_bool("game_first_day", firstDay);
    saveGameData_int("get_reward_index", rewardIndex);
    saveGameData_int("game_day", lastDay);
    saveGameData_int("g_cc3000_num", ccCount);
    saveGameData_int("g_hd_num", hdCount);
    saveGameData_int("g_d_fire_num", fireCount);
    for (int i = 0; i < kAchievements; ++i)
        saveGameData_bool(key("cj_open0%d", i).c_str(), achievementOpen[i]);
    for (int i = 0; i < kAchievements; ++i)
        saveGameData_bool(key("cj_get0%d", i).c_str(), achievementTaken[i]);
    saveGameData_int("role_hp", roleHp);
    for (int i = 0; i < kDragons; ++i) saveGameData_bool(key("role_open%d", i).c_str(), roleOpen[i]);
    for (int i = 0; i < kLevels; ++i) saveGameData_bool(key("gk_open%d", i).c_str(), levelOpen[i]);
    for (int i = 0; i < kLevels; ++i) saveGameData_bool(key("gk_complete%d", i).c_str(), levelComplete[i]);
    saveGameData_int("role_index", roleIndex);
    saveGameData_int("map_index", mapIndex);
    saveSelPet();
    saveGameData_bool("ads_is_delete", adsRemoved);
    saveGameData_bool("game_px", gamePx);
    for (int i = 0; i < kWeapons; ++i) saveGameData_int(key("data_bullet_lv%d", i).c_str(), bulletLevel[i]);
    saveGameData_bool("isDoLeft", doLeft);
    for (int code : save_key::kInitStatisticOrder) saveInfoData(code);
    saveGameData_int("array_count", petCount);
    saveGameData_int("game_teach_index", teachIndex);
    saveGameData_bool("first_fx", firstFx);
    saveGameData_int(save_key::kLastDate, lastDate);
}

void QM_App::loadGame() {
    rewardIndex = loadGameData_int("get_reward_index");
    firstDay = loadGameData_bool("game_first_day");
    lastDay = loadGameData_int("game_day");
    ccCount = loadGameData_int("g_cc3000_num");
    hdCount = loadGameData_int("g_hd_num");
    fireCount = loadGameData_int("g_d_fire_num");
    gold = loadGameData_int("info_total_gold");
    diamonds = loadGameData_int("info_total_diamond");
    for (int i = 0; i < kAchievements; ++i)
        achievementOpen[i] = loadGameData_bool(key("cj_open0%d", i).c_str());
    for (int i = 0; i < kAchievements; ++i)
        achievementTaken[i] = loadGameData_bool(key("cj_get0%d", i).c_str());
    roleHp = loadGameData_int("role_hp");
    for (int i = 0; i < kDragons; ++i) roleOpen[i] = loadGameData_bool(key("role_open%d", i).c_str());
    for (int i = 0; i < kLevels; ++i) levelOpen[i] = loadGameData_bool(key("gk_open%d", i).c_str());
    for (int i = 0; i < kLevels; ++i) levelComplete[i] = loadGameData_bool(key("gk_complete%d", i).c_str());
    roleIndex = loadGameData_int("role_index");
    mapIndex = loadGameData_int("map_index");
    leftPetHave = loadGameData_bool("left_pet_have");
    rightPetHave = loadGameData_bool("right_pet_have");
    leftPetIndex = loadGameData_int("left_pet_index");
    rightPetIndex = loadGameData_int("right_pet_index");
    leftPetStar = loadGameData_int("left_pet_star");
    rightPetStar = loadGameData_int("right_pet_star");
    leftPetExp = loadGameData_int("left_pet_exp");
    rightPetExp = loadGameData_int("right_pet_exp");
    leftPetLevel = loadGameData_int("left_pet_lv");
    rightPetLevel = loadGameData_int("right_pet_lv");
    adsRemoved = loadGameData_bool("ads_is_delete");
    gamePx = loadGameData_bool("game_px");
    for (int i = 0; i < kWeapons; ++i) bulletLevel[i] = loadGameData_int(key("data_bullet_lv%d", i).c_str());
    doLeft = loadGameData_bool("isDoLeft");
    for (int code : save_key::kLoadStatisticOrder)
        *statField(code) = loadGameData_int(save_key::statistic(code));
    petCount = loadGameData_int("array_count");
    repairLoaded();
    for (int i = 0; i < petCount; ++i) {
        petIndexList.push_back(std::to_string(loadGameData_int(key("vPetIndex%d", i).c_str())));
        petLevelList.push_back(std::to_string(loadGameData_int(key("vPetLv%d", i).c_str())));
        petExpList.push_back(std::to_string(loadGameData_int(key("vPetExp%d", i).c_str())));
        petStarList.push_back(std::to_string(loadGameData_int(key("vPetStar%d", i).c_str())));
    }
    teachIndex = loadGameData_int("game_teach_index");
    firstFx = loadGameData_bool("first_fx");
    lastDate = loadGameData_int(save_key::kLastDate);
}

namespace {
void clampField(int& value, int low, int high, const char* name) {
    if (value >= low && value <= high) return;
    kite::log("save: %s = %d is out of range %d-%d; using %d", name, value, low, high,
              value < low ? low : high);
    value = value < low ? low : high;
}
}  // namespace

void QM_App::repairLoaded() {
    clampField(rewardIndex, 0, 6, "get_reward_index");
    clampField(roleIndex, 0, kDragons - 1, "role_index");
    clampField(bulletLevel[0], 0, 39, "data_bullet_lv0");
    clampField(petCount, 0, 999, "array_count");
}
