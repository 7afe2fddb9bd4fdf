#include <sqlite3.h>

#include "tests/game/GameFixture.h"

namespace {

struct SavedProgressTest : GameFixture {
    // Keys in the save file, read with SQLite itself.
    int rowCount() {
        sqlite3* db = nullptr;
        int rows = -1;
        if (sqlite3_open_v2(h.saveFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                rows = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return rows;
    }
};

TEST_F(SavedProgressTest, ASecondStartLoadsWhatTheFirstSaved) {
    start();
    app_()->gold = 1234;
    app_()->saveInfoData(6);
    app_()->levelOpen[7] = true;
    app_()->saveGameData_bool("gk_open7", true);
    restart();
    EXPECT_EQ(app_()->gold, 1234);
    EXPECT_TRUE(app_()->levelOpen[7]);
    EXPECT_EQ(app_()->diamonds, 100);
    EXPECT_EQ(app_()->roleHp, 2);
}

TEST_F(SavedProgressTest, AchievementKeysKeepTheirLiteralZero) {
    seedSave([](kite::KeyValueStore& s) {
        s.setBool("cj_open012", true);
        s.setBool("cj_get03", true);
    });
    start();
    EXPECT_TRUE(app_()->achievementOpen[12]);
    EXPECT_FALSE(app_()->achievementOpen[1]);
    EXPECT_TRUE(app_()->achievementTaken[3]);
}

TEST_F(SavedProgressTest, WrittenOnlyKeysAreNotRestored) {
    seedSave([](kite::KeyValueStore& s) {
        s.setBool("teach0_complete", true);
        s.setBool("isMusic", true);
        s.setBool("isSound", true);
    });
    h.java.soundSet = false;
    start();
    EXPECT_FALSE(app_()->teach0Complete);
    EXPECT_FALSE(app_()->musicOn);
    EXPECT_FALSE(app_()->soundOn);
}

TEST_F(SavedProgressTest, StatisticCodesWriteTheirOwnKeyAndUnassignedCodesNothing) {
    start();
    QM_App* a = app_();
    a->bestGold = 77;
    a->saveInfoData(3);
    EXPECT_EQ(store().getInt("info_best_gold"), 77);
    a->statAllPetNum = 5;
    a->saveInfoData(20);
    EXPECT_EQ(store().getInt("info_all_pet_num"), 5);
    // Unassigned codes write nothing: the file holds as many keys before as after.
    int before = rowCount();
    for (int code : {0, 18, 19, 21, -1}) a->saveInfoData(code);
    EXPECT_EQ(rowCount(), before);
    a->saveInfoData(4);
    EXPECT_EQ(rowCount(), before) << "an assigned code rewrites its existing key";
}

TEST_F(SavedProgressTest, PetListsFollowTheCount) {
    seedSave([](kite::KeyValueStore& s) {
        s.setInt("array_count", 2);
        s.setInt("vPetIndex0", 4);
        s.setInt("vPetLv1", 9);
    });
    start();
    EXPECT_EQ(app_()->petCount, 2);
    ASSERT_EQ(app_()->petIndexList.size(), 2u);
    EXPECT_EQ(app_()->petIndexList[0], "4");
    EXPECT_EQ(app_()->petLevelList[1], "9");
    EXPECT_EQ(app_()->petStarList.size(), 2u);
}

TEST_F(SavedProgressTest, ADamagedSaveCannotIndexPastTheTables) {
    h.setToday({2026, 6, 15});
    seedSave([](kite::KeyValueStore& s) {
        s.setBool("game_first_day", false);
        s.setInt("get_reward_index", 99);
        s.setInt("role_index", -3);
        s.setInt("array_count", 1 << 30);
        s.setInt("game_day", kite::dayOfYear({2026, 6, 15}));  // today: no daily dialog resets the index
    });
    start();
    EXPECT_EQ(app_()->rewardIndex, 6);
    EXPECT_EQ(app_()->roleIndex, 0);
    EXPECT_EQ(app_()->petCount, 999);
    EXPECT_TRUE(h.log.contains("get_reward_index = 99 is out of range"));
}

TEST_F(SavedProgressTest, AFreshRecordHasTheDefaults) {
    h.setToday({2026, 3, 1});
    QM_App* a = app_();
    EXPECT_EQ(a->gold, 2000);
    EXPECT_EQ(a->diamonds, 100);
    EXPECT_EQ(a->roleHp, 2);
    EXPECT_TRUE(a->roleOpen[0]);
    EXPECT_FALSE(a->roleOpen[1]);
    EXPECT_TRUE(a->levelOpen[0]);
    EXPECT_FALSE(a->levelOpen[1]);
    EXPECT_EQ(a->leftPetStar, 1);
    EXPECT_EQ(a->rightPetLevel, 1);
    EXPECT_TRUE(a->loadPending && a->menuMusicPending && a->doLeft && a->gamePx && a->firstDay);
    EXPECT_EQ(a->lastDay, kite::dayOfYear({2026, 3, 1}));
}

}  // namespace
