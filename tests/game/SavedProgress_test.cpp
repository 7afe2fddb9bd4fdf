/*
 * Runs the game's progress record against a real save on disk: which keys a first start writes,
 * how fields and keys belong together, which stored values a load accepts and how many commits a
 * save takes. The fixture can go past the game's store and open the same SQLite table, kv, so that
 * a mistake made alike in saving and loading still shows. Most tests set fields or rows, end the
 * run or drop the record, load again and compare. The order matters: the store is closed before
 * the file is changed from outside, and the old record is purged before a new one is loaded.
 */
#include <sqlite3.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "game/state/SavedFields.h"
#include "tests/game/GameFixture.h"

namespace {

struct SavedProgressTest : GameFixture {
    // Keys in the save file, read with SQLite itself.
    int rowCount() {
        sqlite3* db = nullptr;
        // A real count is zero or more, so -1 can only mean that the query gave no answer.
        int rows = -1;
        // Opened for reading only, SQLite does not create a missing file, so a missing save is a
        // failure and not an empty table. This is a second connection beside the game's store and
        // sees only what has been committed.
        if (sqlite3_open_v2(h.saveFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                rows = sqlite3_column_int(st, 0);
            // The statement goes before the connection, because sqlite3_close refuses to close
            // while one is still open. Both calls accept null, so the paths on which opening or
            // preparing failed can share them.
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        // A count that could not be taken must not compare equal to another that could not.
        if (rows < 0) ADD_FAILURE() << "cannot count the keys of " << h.saveFile();
        return rows;
    }
    // Every key in the save file.
    std::set<std::string> keysInFile() {
        std::set<std::string> keys;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(h.saveFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            // SQLite's text pointer lasts only until the next step, so each key is copied into a
            // string of the set at once.
            if (sqlite3_prepare_v2(db, "SELECT key FROM kv", -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW)
                    keys.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        EXPECT_FALSE(keys.empty()) << "no save file to read";
        return keys;
    }
    // Writes one row as another program (or an older build) might have left it; the store is closed.
    void writeRaw(const std::string& key, int type, const std::string& valueSql) {
        // The insert needs the kv table to be there already, so the store is opened once and then
        // closed. Closing it also means that the next load opens the file anew and meets the
        // changed row.
        h.store();
        h.director().closeStore();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(h.saveFile().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        // The value is put in as SQL text because its literal form matters: 'lots' is a text, 2.5
        // a real and 7 an integer, while a bound string would turn them all into text. The type
        // column is given separately, so a row can carry a tag that does not fit its value.
        const std::string sql =
            "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, " + valueSql + ")";
        // A fatal assertion is possible here because the helper returns nothing. It leaves only
        // the helper; the calling test goes on.
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, type);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // A new run's record filled from the save as it is on disk, without the menu's daily check.
    QM_App* loadIntoFreshRecord() {
        // The record is purged between closing and reopening the store, so a field can get its
        // value only from the defaults or from the file. Pointers to the old record and references
        // to the old store must not be used after this call.
        h.director().closeStore();
        QM_App::purge();
        h.store();
        QM_App::share()->loadGame();
        return QM_App::share();
    }
    // Ends the run and removes its save: the next start() is a fresh installation.
    void uninstall() {
        // The director and the record let go of the save before its file is removed; otherwise the
        // next start could still meet the old values.
        h.director().reset();
        QM_App::purge();
        app.reset();
        removeSave();
        // The director was reset in the middle of a test, with no new fixture to set it up, so it
        // is given its renderer, audio and content root again for the next start().
        h.director().setRenderer(&h.renderer);
        h.director().setAudio(&h.audio);
        h.setContentRoot(WYRMWING_CONTENT_ROOT);
    }
};

// Builds the key of one array entry. The 0 in a format such as cj_open0%d is part of the name and
// no padding: index 3 gives cj_open03 and index 12 gives cj_open012.
std::string key(const char* format, int index) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, index);
    return buffer;
}

// The save format other builds read and write: every key a first start writes.
TEST_F(SavedProgressTest, AFirstStartWritesExactlyTheSaveFormat) {
    start();
    // The names are spelled out here and not taken from the game's code, so a key renamed there
    // fails this test. A changed name would leave the value in existing saves unread.
    std::set<std::string> expected = {"isHaveSaveFileXml",
                                      "game_first_day",
                                      "get_reward_index",
                                      "game_day",
                                      "g_cc3000_num",
                                      "g_hd_num",
                                      "g_d_fire_num",
                                      "role_hp",
                                      "role_index",
                                      "map_index",
                                      "left_pet_have",
                                      "right_pet_have",
                                      "left_pet_index",
                                      "right_pet_index",
                                      "left_pet_star",
                                      "right_pet_star",
                                      "left_pet_lv",
                                      "right_pet_lv",
                                      "left_pet_exp",
                                      "right_pet_exp",
                                      "ads_is_delete",
                                      "game_px",
                                      "isDoLeft",
                                      "info_best_move",
                                      "info_best_num",
                                      "info_best_gold",
                                      "info_total_game_count",
                                      "info_total_gold",
                                      "info_total_diamond",
                                      "info_total_kill",
                                      "info_total_use_gold",
                                      "info_total_pet_num",
                                      "info_all_pet_num",
                                      "info_cc_num",
                                      "info_wq_max_lv_num",
                                      "info_pet_have_lv_up",
                                      "info_total_move",
                                      "info_total_use_item",
                                      "info_total_pet_max_lv_num",
                                      "info_use_skill_up_num",
                                      "info_get_all_item",
                                      "array_count",
                                      "game_teach_index",
                                      "first_fx",
                                      "game_date",
                                      "pay_request",
                                      "result_tip_waiting"};
    // The lengths are plain numbers for the same reason: they add 37 + 37 + 4 + 100 + 100 + 3 =
    // 281 keys, and an array that grows or shrinks in the game shows up as a difference.
    const struct {
        const char* format;
        int count;
    } arrays[] = {{"cj_open0%d", 37}, {"cj_get0%d", 37},      {"role_open%d", 4},
                  {"gk_open%d", 100}, {"gk_complete%d", 100}, {"data_bullet_lv%d", 3}};
    for (const auto& a : arrays)
        for (int i = 0; i < a.count; ++i) expected.insert(key(a.format, i));
    // The comparison works both ways: a key missing from the file fails, and so does one that is
    // not listed, such as a vPetIndex entry, which a save without pets does not have.
    EXPECT_EQ(keysInFile(), expected);
}

// Each saved field with a value of its own, none of them a default, written by a new save and read
// back by a fresh record. The keys are checked in the file too, so a key swapped or misspelt in
// both the save and the load is caught as well.
TEST_F(SavedProgressTest, EverySavedFieldSurvivesARestart) {
    // The member pointer lets one row of the table set the field, check the stored key and check
    // the loaded field, so the three steps cannot drift apart. A new saved number needs only a new
    // row.
    struct Number {
        const char* key;
        int QM_App::*member;
        int value;
    };
    // The values differ from each other, so two swapped fields are noticed. A field with limits
    // gets a value inside them, or the load would put its default back: role_hp takes 2 to 5 and
    // gets 4, and role_index, which refuses 4, gets 3.
    const Number numbers[] = {
        {"get_reward_index", &QM_App::rewardIndex, 5},
        {"game_day", &QM_App::lastDay, 123},
        {"g_cc3000_num", &QM_App::ccCount, 11},
        {"g_hd_num", &QM_App::hdCount, 12},
        {"g_d_fire_num", &QM_App::fireCount, 13},
        {"role_hp", &QM_App::roleHp, 4},
        {"role_index", &QM_App::roleIndex, 3},
        {"map_index", &QM_App::mapIndex, 14},
        {"left_pet_index", &QM_App::leftPetIndex, 15},
        {"right_pet_index", &QM_App::rightPetIndex, 16},
        {"left_pet_star", &QM_App::leftPetStar, 17},
        {"right_pet_star", &QM_App::rightPetStar, 18},
        {"left_pet_lv", &QM_App::leftPetLevel, 19},
        {"right_pet_lv", &QM_App::rightPetLevel, 20},
        {"left_pet_exp", &QM_App::leftPetExp, 21},
        {"right_pet_exp", &QM_App::rightPetExp, 22},
        {"info_best_move", &QM_App::bestMove, 26},
        {"info_best_num", &QM_App::bestNum, 27},
        {"info_best_gold", &QM_App::bestGold, 28},
        {"info_total_game_count", &QM_App::gameCount, 29},
        {"info_total_gold", &QM_App::gold, 30030},
        {"info_total_diamond", &QM_App::diamonds, 31031},
        {"info_total_kill", &QM_App::statTotalKill, 32},
        {"info_total_use_gold", &QM_App::statTotalUseGold, 33},
        {"info_total_pet_num", &QM_App::statTotalPetNum, 34},
        {"info_all_pet_num", &QM_App::statAllPetNum, 35},
        {"info_cc_num", &QM_App::statCcNum, 36},
        {"info_wq_max_lv_num", &QM_App::statWqMaxLv, 37},
        {"info_pet_have_lv_up", &QM_App::statPetHaveLvUp, 38},
        {"info_total_move", &QM_App::statTotalMove, 39},
        {"info_total_use_item", &QM_App::statTotalUseItem, 40},
        {"info_total_pet_max_lv_num", &QM_App::statTotalPetMaxLv, 41},
        {"info_use_skill_up_num", &QM_App::statUseSkillUp, 42},
        {"info_get_all_item", &QM_App::statGetAllItem, 1},
        {"array_count", &QM_App::petCount, 2},
        {"game_teach_index", &QM_App::teachIndex, 43},
        {"game_date", &QM_App::lastDate, 20000},
        {"pay_request", &QM_App::payRequest, 7},
    };
    struct Flag {
        const char* key;
        bool QM_App::*member;
        bool value;
    };
    // With two values to choose from, flags cannot all differ from each other; what exposes a lost
    // one is the difference from its default. doLeft, gamePx and firstDay start out true, so they
    // are saved as false.
    const Flag flags[] = {
        {"game_first_day", &QM_App::firstDay, false},  {"isDoLeft", &QM_App::doLeft, false},
        {"left_pet_have", &QM_App::leftPetHave, true}, {"right_pet_have", &QM_App::rightPetHave, false},
        {"ads_is_delete", &QM_App::adsRemoved, true},  {"game_px", &QM_App::gamePx, false},
        {"first_fx", &QM_App::firstFx, true},
        {"result_tip_waiting", &QM_App::resultTipWaiting, true},
    };
    // Each array follows a pattern of its own, so neither entries nor arrays can be confused.
    struct FlagArray {
        // The arrays have different lengths and so different types, which one kind of member
        // pointer could not cover. A function that returns the address of an entry serves both for
        // writing and for reading.
        const char* format;
        bool* (*entry)(QM_App&, int);
        int count;
        int phase;
    };
    const FlagArray flagArrays[] = {
        {"cj_open0%d", [](QM_App& a, int i) { return &a.achievementOpen[i]; }, QM_App::kAchievements, 1},
        {"cj_get0%d", [](QM_App& a, int i) { return &a.achievementTaken[i]; }, QM_App::kAchievements, 2},
        {"role_open%d", [](QM_App& a, int i) { return &a.roleOpen[i]; }, QM_App::kDragons, 1},
        {"gk_open%d", [](QM_App& a, int i) { return &a.levelOpen[i]; }, QM_App::kLevels, 1},
        {"gk_complete%d", [](QM_App& a, int i) { return &a.levelComplete[i]; }, QM_App::kLevels, 2},
    };
    // Phase 1 sets entries 1, 4, 7 and so on, phase 2 sets 2, 5, 8. Arrays of equal length that
    // belong together, such as levelOpen and levelComplete, have different phases. Entry 0 is
    // false in both, which also proves that the first level and the first dragon, open by default,
    // can be saved as closed.
    const auto pattern = [](const FlagArray& a, int i) { return i % 3 == a.phase; };
    const int bullets[QM_App::kWeapons] = {23, 24, 25};

    // Both names are good only until loadIntoFreshRecord, which closes this store and purges this
    // record; after that the test reads through loaded.
    kite::KeyValueStore& s = store();
    QM_App* a = app_();
    for (const Number& n : numbers) a->*n.member = n.value;
    for (const Flag& f : flags) a->*f.member = f.value;
    for (const FlagArray& fa : flagArrays)
        for (int i = 0; i < fa.count; ++i) *fa.entry(*a, i) = pattern(fa, i);
    for (int i = 0; i < QM_App::kWeapons; ++i) a->bulletLevel[i] = bullets[i];
    // Writes the record as it stands and does not put defaults into it first, so the values set
    // above are the ones that reach the store.
    a->initGame();

    for (const Number& n : numbers) EXPECT_EQ(s.getInt(n.key), n.value) << "in the file: " << n.key;
    for (const Flag& f : flags) EXPECT_EQ(s.getBool(f.key), f.value) << "in the file: " << f.key;
    for (const FlagArray& fa : flagArrays)
        for (int i = 0; i < fa.count; ++i)
            EXPECT_EQ(s.getBool(key(fa.format, i)), pattern(fa, i)) << "in the file: " << key(fa.format, i);
    for (int i = 0; i < QM_App::kWeapons; ++i) EXPECT_EQ(s.getInt(key("data_bullet_lv%d", i)), bullets[i]);

    QM_App* loaded = loadIntoFreshRecord();
    for (const Number& n : numbers) EXPECT_EQ(loaded->*n.member, n.value) << "loaded: " << n.key;
    for (const Flag& f : flags) EXPECT_EQ(loaded->*f.member, f.value) << "loaded: " << f.key;
    for (const FlagArray& fa : flagArrays)
        for (int i = 0; i < fa.count; ++i)
            EXPECT_EQ(*fa.entry(*loaded, i), pattern(fa, i)) << "loaded: " << key(fa.format, i);
    for (int i = 0; i < QM_App::kWeapons; ++i) EXPECT_EQ(loaded->bulletLevel[i], bullets[i]);
    EXPECT_FALSE(h.log.contains("save:")) << "nothing in a good save is reported";
}

// A value the field cannot take is named in the log and the field keeps its default; the rest of
// the save loads as it is.
TEST_F(SavedProgressTest, StoredValuesOfTheWrongTypeOrOutOfRangeReadAsTheDefault) {
    enum : int { kInt = 0, kBool = 1, kText = 2 };  // how the store tags a row
    struct Case {
        const char* key;
        int type;
        const char* sql;  // the stored value
        // Each reader gives an int, so a flag, an array entry and the length of a list can share
        // one table with plain numbers.
        int (*field)(const QM_App&);
        int expected;
        const char* logged;  // nullptr: loaded quietly
    };
    const auto gold = [](const QM_App& a) { return a.gold; };
    const auto roleHp = [](const QM_App& a) { return a.roleHp; };
    const auto rewardIndex = [](const QM_App& a) { return a.rewardIndex; };
    const auto levelOpen3 = [](const QM_App& a) { return int{a.levelOpen[3]}; };
    // The cases sit on both sides of a limit: 2147483647 is the largest int and loads, while one
    // more is refused instead of wrapping to a negative number. Refused gold becomes 2000, its
    // default, and is not cut to the nearest limit. For a flag the tag counts as well: 7 tagged as
    // a flag reads as true, 7 tagged as a number is refused, and 1 tagged as a number is accepted.
    // gk_open0 is open by default, so a bad value there leaves the first level playable.
    const Case cases[] = {
        {"info_total_gold", kText, "'lots'", gold, 2000, "info_total_gold holds the text \"lots\""},
        {"info_total_gold", kInt, "3900000000000", gold, 2000,
         "info_total_gold = 3900000000000 is out of range"},
        {"info_total_gold", kInt, "2147483648", gold, 2000, "info_total_gold = 2147483648 is out of range"},
        {"info_total_gold", kInt, "2147483647", gold, 2147483647, nullptr},
        {"info_total_gold", kInt, "-1", gold, 2000, "info_total_gold = -1 is out of range"},
        {"info_total_gold", kInt, "2.5", gold, 2000, "info_total_gold holds the text \"2.5\""},
        {"info_total_diamond", kInt, "-100", [](const QM_App& a) { return a.diamonds; }, 100,
         "info_total_diamond = -100"},
        {"role_hp", kInt, "1", roleHp, 2, "role_hp = 1 is out of range 2-5"},
        {"role_hp", kInt, "6", roleHp, 2, "role_hp = 6"},
        {"role_hp", kInt, "5", roleHp, 5, nullptr},
        {"role_index", kInt, "4", [](const QM_App& a) { return a.roleIndex; }, 0, "role_index = 4"},
        {"get_reward_index", kInt, "7", rewardIndex, 0, "get_reward_index = 7"},
        {"get_reward_index", kInt, "6", rewardIndex, 6, nullptr},
        {"data_bullet_lv0", kInt, "40", [](const QM_App& a) { return a.bulletLevel[0]; }, 0,
         "data_bullet_lv0 = 40"},
        {"data_bullet_lv2", kInt, "-1", [](const QM_App& a) { return a.bulletLevel[2]; }, 0,
         "data_bullet_lv2 = -1"},
        {"array_count", kInt, "1000", [](const QM_App& a) { return static_cast<int>(a.petIndexList.size()); },
         0, "array_count = 1000"},
        {"gk_open0", kText, "'yes'", [](const QM_App& a) { return int{a.levelOpen[0]}; }, 1,
         "gk_open0 holds the text"},
        {"gk_open3", kBool, "7", levelOpen3, 1, nullptr},
        {"gk_open3", kInt, "7", levelOpen3, 0, "gk_open3 = 7 is not a flag"},
        {"gk_open3", kInt, "1", levelOpen3, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.sql);
        start();  // a first start saves the defaults
        // A witness in a field that no case touches: if one bad row made the load give up or start
        // afresh, these 77 would be gone.
        app_()->statTotalKill = 77;
        app_()->saveInfoData(7);
        writeRaw(c.key, c.type, c.sql);
        // Cleared after the first start and the raw write, so the checks below see only what the
        // load itself reports.
        h.log.clear();
        const QM_App* a = loadIntoFreshRecord();
        EXPECT_EQ(c.field(*a), c.expected);
        if (c.logged) {
            EXPECT_TRUE(h.log.contains(c.logged)) << "no line naming the key and its value";
        } else {
            EXPECT_FALSE(h.log.contains("save:")) << "a good value is loaded quietly";
        }
        EXPECT_EQ(a->statTotalKill, 77) << "the rest of the save loads as it is";
        // Takes the save away again, so the next case begins with a true first start and not with
        // the row spoilt here.
        uninstall();
    }
}

// A kill between the marker and the defaults in an earlier build left a marker alone.
TEST_F(SavedProgressTest, AMarkerWithoutTheDefaultsIsAFirstStart) {
    // Each of the last three cases leaves out just one of the gold, the life slots and the first
    // level, which shows that a save needs every one of them to count as complete.
    struct Case {
        const char* name;
        std::vector<const char*> present;
    } cases[] = {
        {"the marker alone", {}},
        {"no gold", {"role_hp", "gk_open0"}},
        {"no life slots", {"info_total_gold", "gk_open0"}},
        {"no open level", {"info_total_gold", "role_hp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            kite::KeyValueStore& s = store();
            s.setBool("isHaveSaveFileXml", true);
            // Only the presence of a key matters here, so 0 will do for each. It also differs from
            // the defaults: a start that took these rows for a save would not arrive at 2000 gold.
            for (const char* k : c.present) s.setInt(k, 0);
            ASSERT_TRUE(s.flush());
        }
        restart();
        EXPECT_TRUE(h.log.contains("starting afresh")) << "the cut-short first start is reported";
        QM_App* a = app_();
        EXPECT_EQ(a->gold, 2000);
        EXPECT_EQ(a->diamonds, 100);
        EXPECT_EQ(a->roleHp, 2);
        EXPECT_TRUE(a->levelOpen[0]);
        EXPECT_TRUE(a->roleOpen[0]);
        // The record alone would not prove the repair, since a new one holds these defaults
        // anyway; the store shows that they were written.
        EXPECT_EQ(store().getInt("info_total_gold"), 2000) << "the defaults are saved this time";
        EXPECT_EQ(store().getInt("role_hp"), 2);
        uninstall();
    }
}

TEST_F(SavedProgressTest, AskingForASaveWritesNothing) {
    store();  // an empty save folder
    EXPECT_FALSE(app_()->isHaveSaveFile());
    // Asked twice on purpose: had the first question written the marker, the second would find it
    // and answer yes.
    EXPECT_FALSE(app_()->isHaveSaveFile()) << "the answer stays no until the defaults are written";
    EXPECT_FALSE(store().has("isHaveSaveFileXml"));
    app_()->initGame();
    EXPECT_TRUE(app_()->isHaveSaveFile());
}

TEST_F(SavedProgressTest, OneSaveBatchIsOneTransaction) {
    start();
    int commits = 0;
    store().setCommitHook([&] { ++commits; });
    {
        // A batch lasts as long as its block. The writes inside wait for the end of the outermost
        // batch, so an inner one can finish without committing: the count is still 0 after the
        // inner block and 1 after the outer.
        QM_App::SaveBatch outer;
        app_()->saveSelPet();
        {
            QM_App::SaveBatch inner;
            app_()->gold = 5;
            app_()->saveInfoData(6);
        }
        EXPECT_EQ(commits, 0) << "the inner batch joins the outer one";
        app_()->saveInfoData(5);
    }
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(store().getInt("info_total_gold"), 5);
    // Called with no batch around it, initGame adds exactly one commit, so a kill during it cannot
    // leave half of a new save behind.
    app_()->initGame();
    EXPECT_EQ(commits, 2) << "a whole new save is one transaction";
}

// The battle's set-up starts from a clean battle but keeps the mission the level select chose.
TEST_F(SavedProgressTest, ResetBattleClearsTheRunningBattleAndKeepsTheMission) {
    QM_App* a = app_();
    a->bossLevel = true;
    a->bossIndex = 1;
    a->levelIndex = 9;
    a->targetKind = 100;
    a->targetCount = 1;
    // What the reset must clear is first given a value that differs from its cleared one, or a
    // forgotten field would pass unnoticed.
    a->bossDefeated = a->bossSpawned = a->fastMode = a->levelCleared = a->roleDead = true;
    a->battleRunning = a->shieldOn = a->roleInvincible = true;
    a->fastTick = 5;
    a->fastLength = 6;
    a->sprintFactor = 7;
    a->difficulty = 20;
    a->endTick = 8;
    a->shakeTick = 9;
    a->roleInvincibleTick = 10;
    a->lastGold = 345;
    a->roleSprite = reinterpret_cast<QM_Fj*>(a);  // any non-null pointer: it is never followed

    a->resetBattle();
    EXPECT_FALSE(a->bossDefeated || a->bossSpawned || a->fastMode || a->levelCleared || a->roleDead ||
                 a->battleRunning || a->shieldOn || a->roleInvincible);
    // The counters were set to 5, 6, 8, 9 and 10, so a single one left as it was would keep the
    // sum from being zero.
    EXPECT_EQ(a->fastTick + a->fastLength + a->endTick + a->shakeTick + a->roleInvincibleTick, 0);
    // These two go back to 1 and not to 0, so they cannot be part of the sum above.
    EXPECT_EQ(a->sprintFactor, 1);
    EXPECT_EQ(a->difficulty, 1);
    EXPECT_EQ(a->roleSprite, nullptr);
    EXPECT_TRUE(a->bossLevel);
    EXPECT_EQ(a->bossIndex, 1);
    EXPECT_EQ(a->levelIndex, 9);
    EXPECT_EQ(a->targetKind, 100);
    EXPECT_EQ(a->targetCount, 1);
    EXPECT_EQ(a->lastGold, 345) << "the last battle's figures stay for the result screen";

    // Set anew because the reset has just cleared the pointer. The difficulty of 4 differs from
    // the 1 a full reset leaves, so it tells whether clearBattleNodes goes further than the nodes.
    a->roleSprite = reinterpret_cast<QM_Fj*>(a);
    a->difficulty = 4;
    a->clearBattleNodes();
    EXPECT_EQ(a->roleSprite, nullptr);
    EXPECT_EQ(a->difficulty, 4) << "leaving the scene forgets the nodes only";
}

TEST_F(SavedProgressTest, ASecondStartLoadsWhatTheFirstSaved) {
    start();
    app_()->gold = 1234;
    // Changing a field does not save it; a call for its key has to follow. Code 6 stores the gold,
    // and the level's flag is stored under its own key.
    app_()->saveInfoData(6);
    app_()->levelOpen[7] = true;
    app_()->saveGameData_bool("gk_open7", true);
    restart();
    EXPECT_EQ(app_()->gold, 1234);
    EXPECT_TRUE(app_()->levelOpen[7]);
    // Not touched after the first start, so these two show that the second start leaves the rest
    // of the record at what the first one had.
    EXPECT_EQ(app_()->diamonds, 100);
    EXPECT_EQ(app_()->roleHp, 2);
}

TEST_F(SavedProgressTest, AchievementKeysKeepTheirLiteralZero) {
    // The two keys together fix the format. Padding to two digits would also give cj_get03 but
    // would make the other cj_open12; padding to three would give cj_open012 but make this one
    // cj_get003.
    seedSave([](kite::KeyValueStore& s) {
        s.setBool("cj_open012", true);
        s.setBool("cj_get03", true);
    });
    start();
    EXPECT_TRUE(app_()->achievementOpen[12]);
    // Guards against taking cj_open012 for entry 1 with something after it.
    EXPECT_FALSE(app_()->achievementOpen[1]);
    EXPECT_TRUE(app_()->achievementTaken[3]);
}

TEST_F(SavedProgressTest, WrittenOnlyKeysAreNotRestored) {
    seedSave([](kite::KeyValueStore& s) {
        s.setBool("teach0_complete", true);
        s.setBool("isMusic", true);
        s.setBool("isSound", true);
    });
    // The save says that sound is on and the Java side says that it is off, so the values after
    // the start tell which of the two was followed.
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
    // 18, 19 and 21 lie right beside the assigned code 20, where a slip in the mapping would be
    // easiest to make; 0 and -1 stand for codes that were never set properly.
    for (int code : {0, 18, 19, 21, -1}) a->saveInfoData(code);
    EXPECT_EQ(rowCount(), before);
    a->saveInfoData(4);
    EXPECT_EQ(rowCount(), before) << "an assigned code rewrites its existing key";
}

TEST_F(SavedProgressTest, PetListsFollowTheCount) {
    seedSave([](kite::KeyValueStore& s) {
        // The count alone decides how long the lists are. Two pets are announced but only one
        // index and one level are stored, and still each list checked here has two entries, even
        // the stars, for which there is no key. The entries are held as text, so the stored 4
        // comes back as "4".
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

TEST_F(SavedProgressTest, AFreshRecordHasTheDefaults) {
    // The date has to be set before app_() is first called, because a new record takes its lastDay
    // from the current day when it is made.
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

// What a damaged save hands to its fresh store: values their fields take, and every key that is no
// saved field's, whatever it holds.
TEST(SavedRowCheck, KeepsWhatItsFieldTakesAndEveryKeyThatIsNoField) {
    using Type = kite::KeyValueStore::Type;
    const struct {
        const char* key;
        Type type;
        // Wider than the fields it is meant for: 3900000000 is more than an int can hold and must
        // reach the check whole to be refused, not cut down to something that might pass.
        std::int64_t value;
        bool kept;
    } cases[] = {
        {"info_total_gold", Type::kInt, 50000, true},
        {"info_total_gold", Type::kInt, -1, false},
        {"info_total_gold", Type::kInt, 3900000000, false},
        {"info_total_gold", Type::kString, 0, false},
        {"role_hp", Type::kInt, 3, true},
        {"role_hp", Type::kInt, 9, false},
        {"gk_open7", Type::kBool, 1, true},
        {"gk_open7", Type::kInt, 2, false},
        {"gk_open99", Type::kInt, 1, true},
        {"cj_open012", Type::kBool, 1, true},
        {"cj_open012", Type::kInt, 5, false},
        {"gk_open100", Type::kInt, 5, true},
        {"isHaveSaveFileXml", Type::kBool, 1, true},
        {"a_key_of_another_part", Type::kString, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
        // There are 100 levels, numbered 0 to 99, so gk_open99 is held to the rules of a flag,
        // while gk_open100 is no field and is kept even with a 5. The check therefore has to look
        // at the index and not just at the start of the name.
        EXPECT_EQ(saved::keepsRow(c.key, c.type, c.value), c.kept);
    }
}

}  // namespace
