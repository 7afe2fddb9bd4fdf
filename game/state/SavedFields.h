#pragma once
// Every saved field of the record, declared once: its key, its type, where it lives in the record,
// its statistic code and the values a load accepts. The first start, the load and every save read
// this table, so a key is spelled here and nowhere else.
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "game/state/QM_App.h"

namespace saved {

// The saved fields, in the order a new save writes them.
enum class Field : unsigned char {
    firstDay,
    rewardIndex,
    lastDay,
    ccCount,
    hdCount,
    fireCount,
    achievementOpen,
    achievementTaken,
    roleHp,
    roleOpen,
    levelOpen,
    levelComplete,
    roleIndex,
    mapIndex,
    leftPetHave,
    rightPetHave,
    leftPetIndex,
    rightPetIndex,
    leftPetStar,
    rightPetStar,
    leftPetLevel,
    rightPetLevel,
    leftPetExp,
    rightPetExp,
    adsRemoved,
    gamePx,
    bulletLevel,
    doLeft,
    bestMove,
    bestNum,
    bestGold,
    gameCount,
    gold,
    diamonds,
    statTotalKill,
    statTotalUseGold,
    statTotalPetNum,
    statAllPetNum,
    statCcNum,
    statWqMaxLv,
    statPetHaveLvUp,
    statTotalMove,
    statTotalUseItem,
    statTotalPetMaxLv,
    statUseSkillUp,
    statGetAllItem,
    petCount,
    teachIndex,
    firstFx,
    lastDate,
    payRequest,
    resultTipWaiting,
    // Written by their own code only and never loaded with the progress (the sound switches are read
    // back at start-up, while the record is made).
    teach0Complete,
    musicOn,
    soundOn,
};

enum class Type { kInt, kBool };

// The values a load accepts for an int field; anything else is reported and ignored.
struct Range {
    int low, high;
};
inline constexpr Range kCount{0, INT_MAX};  // balances, stocks and statistics: never negative, 32 bits
inline constexpr Range kPetValue{0, 999};

// One entry of a field: an int or a flag of the record.
struct Ref {
    int* number = nullptr;
    bool* flag = nullptr;
};

struct SavedField {
    Field id;
    const char* key;  // "%d" stands for the entry of an array field
    int count;        // entries of an array field, 1 for a plain one
    Type type;
    Ref (*at)(QM_App&, int index);
    int code = 0;             // saveInfoData's statistic code, 0 for none
    Range range = kCount;     // int fields only
    bool initAndLoad = true;  // false: never written by a new save nor read back
};

template <auto Member>
Ref refOf(QM_App& app, int index) {
    auto& member = app.*Member;
    if constexpr (std::is_array_v<std::remove_reference_t<decltype(member)>>) {
        if constexpr (std::is_same_v<std::remove_extent_t<std::remove_reference_t<decltype(member)>>, bool>)
            return {.flag = &member[index]};
        else
            return {.number = &member[index]};
    } else if constexpr (std::is_same_v<std::remove_reference_t<decltype(member)>, bool>) {
        return {.flag = &member};
    } else {
        return {.number = &member};
    }
}

struct Options {
    int code = 0;
    Range range = kCount;
    bool initAndLoad = true;
};

// A table entry whose count and type come from the member itself.
template <auto Member>
constexpr SavedField field(Field id, const char* key, Options options = {}) {
    using Declared = std::remove_reference_t<decltype(std::declval<QM_App&>().*Member)>;
    using Element = std::remove_extent_t<Declared>;
    static_assert(std::is_same_v<Element, int> || std::is_same_v<Element, bool>);
    const int count = std::is_array_v<Declared> ? static_cast<int>(std::extent_v<Declared>) : 1;
    return {id,
            key,
            count,
            std::is_same_v<Element, bool> ? Type::kBool : Type::kInt,
            &refOf<Member>,
            options.code,
            options.range,
            options.initAndLoad};
}

inline constexpr std::array SAVED_FIELDS{
    field<&QM_App::firstDay>(Field::firstDay, "game_first_day"),
    field<&QM_App::rewardIndex>(Field::rewardIndex, "get_reward_index", {.range = {0, 6}}),
    field<&QM_App::lastDay>(Field::lastDay, "game_day", {.range = {0, 365}}),
    field<&QM_App::ccCount>(Field::ccCount, "g_cc3000_num"),
    field<&QM_App::hdCount>(Field::hdCount, "g_hd_num"),
    field<&QM_App::fireCount>(Field::fireCount, "g_d_fire_num"),
    // The achievement keys keep a literal 0 before the number: cj_open012, cj_open03.
    field<&QM_App::achievementOpen>(Field::achievementOpen, "cj_open0%d"),
    field<&QM_App::achievementTaken>(Field::achievementTaken, "cj_get0%d"),
    field<&QM_App::roleHp>(Field::roleHp, "role_hp", {.range = {2, 5}}),
    field<&QM_App::roleOpen>(Field::roleOpen, "role_open%d"),
    field<&QM_App::levelOpen>(Field::levelOpen, "gk_open%d"),
    field<&QM_App::levelComplete>(Field::levelComplete, "gk_complete%d"),
    field<&QM_App::roleIndex>(Field::roleIndex, "role_index", {.range = {0, QM_App::kDragons - 1}}),
    field<&QM_App::mapIndex>(Field::mapIndex, "map_index"),
    field<&QM_App::leftPetHave>(Field::leftPetHave, "left_pet_have"),
    field<&QM_App::rightPetHave>(Field::rightPetHave, "right_pet_have"),
    field<&QM_App::leftPetIndex>(Field::leftPetIndex, "left_pet_index", {.range = kPetValue}),
    field<&QM_App::rightPetIndex>(Field::rightPetIndex, "right_pet_index", {.range = kPetValue}),
    field<&QM_App::leftPetStar>(Field::leftPetStar, "left_pet_star", {.range = kPetValue}),
    field<&QM_App::rightPetStar>(Field::rightPetStar, "right_pet_star", {.range = kPetValue}),
    field<&QM_App::leftPetLevel>(Field::leftPetLevel, "left_pet_lv", {.range = kPetValue}),
    field<&QM_App::rightPetLevel>(Field::rightPetLevel, "right_pet_lv", {.range = kPetValue}),
    field<&QM_App::leftPetExp>(Field::leftPetExp, "left_pet_exp"),
    field<&QM_App::rightPetExp>(Field::rightPetExp, "right_pet_exp"),
    field<&QM_App::adsRemoved>(Field::adsRemoved, "ads_is_delete"),
    field<&QM_App::gamePx>(Field::gamePx, "game_px"),
    field<&QM_App::bulletLevel>(Field::bulletLevel, "data_bullet_lv%d", {.range = {0, 39}}),
    field<&QM_App::doLeft>(Field::doLeft, "isDoLeft"),
    field<&QM_App::bestMove>(Field::bestMove, "info_best_move", {.code = 1}),
    field<&QM_App::bestNum>(Field::bestNum, "info_best_num", {.code = 2}),
    field<&QM_App::bestGold>(Field::bestGold, "info_best_gold", {.code = 3}),
    field<&QM_App::gameCount>(Field::gameCount, "info_total_game_count", {.code = 4}),
    field<&QM_App::gold>(Field::gold, "info_total_gold", {.code = 6}),
    field<&QM_App::diamonds>(Field::diamonds, "info_total_diamond", {.code = 5}),
    field<&QM_App::statTotalKill>(Field::statTotalKill, "info_total_kill", {.code = 7}),
    field<&QM_App::statTotalUseGold>(Field::statTotalUseGold, "info_total_use_gold", {.code = 8}),
    field<&QM_App::statTotalPetNum>(Field::statTotalPetNum, "info_total_pet_num", {.code = 9}),
    field<&QM_App::statAllPetNum>(Field::statAllPetNum, "info_all_pet_num", {.code = 20}),
    field<&QM_App::statCcNum>(Field::statCcNum, "info_cc_num", {.code = 10}),
    field<&QM_App::statWqMaxLv>(Field::statWqMaxLv, "info_wq_max_lv_num", {.code = 11}),
    field<&QM_App::statPetHaveLvUp>(Field::statPetHaveLvUp, "info_pet_have_lv_up", {.code = 12}),
    field<&QM_App::statTotalMove>(Field::statTotalMove, "info_total_move", {.code = 13}),
    field<&QM_App::statTotalUseItem>(Field::statTotalUseItem, "info_total_use_item", {.code = 14}),
    field<&QM_App::statTotalPetMaxLv>(Field::statTotalPetMaxLv, "info_total_pet_max_lv_num", {.code = 15}),
    field<&QM_App::statUseSkillUp>(Field::statUseSkillUp, "info_use_skill_up_num", {.code = 16}),
    field<&QM_App::statGetAllItem>(Field::statGetAllItem, "info_get_all_item", {.code = 17, .range = {0, 1}}),
    field<&QM_App::petCount>(Field::petCount, "array_count", {.range = {0, 999}}),
    // The tutorial has six steps; the counter may pass them once it is done.
    field<&QM_App::teachIndex>(Field::teachIndex, "game_teach_index", {.range = {0, 99}}),
    field<&QM_App::firstFx>(Field::firstFx, "first_fx"),
    // The whole date of the last daily-reward decision, in days since 1970: it survives New Year.
    field<&QM_App::lastDate>(Field::lastDate, "game_date"),
    // The payment asked of the Java side and not answered yet: its pack number + 1, 0 for none.
    field<&QM_App::payRequest>(Field::payRequest, "pay_request", {.range = {0, 10}}),
    // A new-achievement tip that a tutorial page's touch led away from: it waits for the next result.
    field<&QM_App::resultTipWaiting>(Field::resultTipWaiting, "result_tip_waiting"),
    field<&QM_App::teach0Complete>(Field::teach0Complete, "teach0_complete", {.initAndLoad = false}),
    field<&QM_App::musicOn>(Field::musicOn, "isMusic", {.initAndLoad = false}),
    field<&QM_App::soundOn>(Field::soundOn, "isSound", {.initAndLoad = false}),
};

// The order of a load: the balances come early and the pets' values in an order of their own.
inline constexpr std::array LOAD_ORDER{
    Field::rewardIndex,
    Field::firstDay,
    Field::lastDay,
    Field::ccCount,
    Field::hdCount,
    Field::fireCount,
    Field::gold,
    Field::diamonds,
    Field::achievementOpen,
    Field::achievementTaken,
    Field::roleHp,
    Field::roleOpen,
    Field::levelOpen,
    Field::levelComplete,
    Field::roleIndex,
    Field::mapIndex,
    Field::leftPetHave,
    Field::rightPetHave,
    Field::leftPetIndex,
    Field::rightPetIndex,
    Field::leftPetStar,
    Field::rightPetStar,
    Field::leftPetExp,
    Field::rightPetExp,
    Field::leftPetLevel,
    Field::rightPetLevel,
    Field::adsRemoved,
    Field::gamePx,
    Field::bulletLevel,
    Field::doLeft,
    Field::bestMove,
    Field::bestNum,
    Field::bestGold,
    Field::gameCount,
    Field::statTotalKill,
    Field::statTotalUseGold,
    Field::statTotalPetNum,
    Field::statAllPetNum,
    Field::statCcNum,
    Field::statWqMaxLv,
    Field::statPetHaveLvUp,
    Field::statTotalMove,
    Field::statTotalUseItem,
    Field::statTotalPetMaxLv,
    Field::statUseSkillUp,
    Field::statGetAllItem,
    Field::petCount,
    Field::teachIndex,
    Field::firstFx,
    Field::lastDate,
    Field::payRequest,
    Field::resultTipWaiting,
};

// The pet lists follow "array_count" in a load; nothing writes them.
struct PetList {
    const char* key;
    std::vector<std::string> QM_App::*list;
};
inline constexpr std::array PET_LISTS{
    PetList{"vPetIndex%d", &QM_App::petIndexList},
    PetList{"vPetLv%d", &QM_App::petLevelList},
    PetList{"vPetExp%d", &QM_App::petExpList},
    PetList{"vPetStar%d", &QM_App::petStarList},
};

// The first start writes these with the marker; a marker without them is an interrupted first start.
inline constexpr std::array FIRST_START_FIELDS{Field::gold, Field::roleHp, Field::levelOpen};

// The running battle's tally: the record counts it as the battle goes and the battle's end saves it;
// an abandoned battle counts nothing, so leaving it reads these back from the store.
inline constexpr std::array BATTLE_TALLY{Field::ccCount, Field::statCcNum, Field::statGetAllItem,
                                         Field::statTotalUseItem, Field::statTotalKill};

// The marker of a save, written in the first start's transaction.
inline constexpr const char* kMarker = "isHaveSaveFileXml";

constexpr const SavedField& of(Field id) {
    return SAVED_FIELDS[static_cast<std::size_t>(id)];
}

// The field a statistic code saves, or nullptr for an unassigned code.
constexpr const SavedField* byCode(int code) {
    for (const SavedField& f : SAVED_FIELDS)
        if (code != 0 && f.code == code) return &f;
    return nullptr;
}

// The key of entry index; key names are formatted into a 64-byte buffer.
std::string keyOf(const SavedField& field, int index = 0);
std::string keyOf(const char* format, int index);

// Whether a stored value is one the field takes: a flag 0 or 1, a number in its range, never a text.
bool takes(const SavedField& field, kite::KeyValueStore::Type type, std::int64_t value);
// Whether a row of a damaged store goes into the fresh one: a value its field takes, or any value
// under a key that is no saved field's (other parts of the game keep their own keys).
bool keepsRow(const std::string& key, kite::KeyValueStore::Type type, std::int64_t value);

namespace checks {
constexpr bool tableInFieldOrder() {
    for (std::size_t i = 0; i < SAVED_FIELDS.size(); ++i)
        if (static_cast<std::size_t>(SAVED_FIELDS[i].id) != i) return false;
    return true;
}
// Every field a new save writes is read back exactly once, and no other.
constexpr bool loadReadsEachSavedFieldOnce() {
    for (const SavedField& f : SAVED_FIELDS) {
        int reads = 0;
        for (Field id : LOAD_ORDER) reads += id == f.id;
        if (reads != (f.initAndLoad ? 1 : 0)) return false;
    }
    return true;
}
constexpr bool codesAreUnique() {
    for (const SavedField& f : SAVED_FIELDS)
        if (f.code != 0 && byCode(f.code) != &f) return false;
    return true;
}
}  // namespace checks
static_assert(checks::tableInFieldOrder(), "SAVED_FIELDS must list the fields in the order of Field");
static_assert(checks::loadReadsEachSavedFieldOnce(), "LOAD_ORDER must read every saved field once");
static_assert(checks::codesAreUnique(), "a statistic code names one field");

}  // namespace saved
