#pragma once
#include <array>

// Save keys that more than one place spells.
namespace save_key {

constexpr const char* kMarker = "isHaveSaveFileXml";
// The date of the last daily-reward decision, in days since 1970.
constexpr const char* kLastDate = "game_date";

struct Statistic {
    int code;
    const char* key;
};

// saveInfoData's codes; 18 and 19 are not assigned.
constexpr std::array<Statistic, 18> STATISTIC_KEYS{{
    {1, "info_best_move"},
    {2, "info_best_num"},
    {3, "info_best_gold"},
    {4, "info_total_game_count"},
    {5, "info_total_diamond"},
    {6, "info_total_gold"},
    {7, "info_total_kill"},
    {8, "info_total_use_gold"},
    {9, "info_total_pet_num"},
    {10, "info_cc_num"},
    {11, "info_wq_max_lv_num"},
    {12, "info_pet_have_lv_up"},
    {13, "info_total_move"},
    {14, "info_total_use_item"},
    {15, "info_total_pet_max_lv_num"},
    {16, "info_use_skill_up_num"},
    {17, "info_get_all_item"},
    {20, "info_all_pet_num"},
}};

constexpr const char* statistic(int code) {
    for (const auto& s : STATISTIC_KEYS)
        if (s.code == code) return s.key;
    return nullptr;
}

// The order in which a new save writes the statistics, and the order a load reads them (the two
// balances, codes 5 and 6, are read earlier with the other balances).
constexpr std::array<int, 18> kInitStatisticOrder{1,  2,  3,  4,  6,  5,  7,  8,  9,
                                                  20, 10, 11, 12, 13, 14, 15, 16, 17};
constexpr std::array<int, 16> kLoadStatisticOrder{1, 2, 3, 4, 7, 8, 9, 20, 10, 11, 12, 13, 14, 15, 16, 17};

}  // namespace save_key
