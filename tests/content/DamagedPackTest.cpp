// The built pack with pictures taken away or damaged, played by the desktop program: a missing or
// damaged picture is a placeholder, so every screen stays usable; a folder holding none of the
// pack's files is refused at start.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A copy of the built pack in a folder of its own, and a save folder beside it.
class DamagedPack : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("damaged-pack-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "saves");
        fs::create_directories(dir_ / "pack");
        fs::copy(fs::path(WYRMWING_CONTENT_ROOT) / "hd", hd(), fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path hd() const { return dir_ / "pack" / "hd"; }

    // Runs the program on the pack; its exit status, and what it printed in `output`.
    int play(const std::string& args) {
        const fs::path out = dir_ / "out.txt";
        const std::string cmd = std::string("'") + WYRMWING_PROGRAM + "' --headless --content '" +
                                (dir_ / "pack").string() + "' --save-dir '" + (dir_ / "saves").string() +
                                "' --log '" + (dir_ / "log.txt").string() + "' " + args + " > '" +
                                out.string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        output = readFile(out);
        log = readFile(dir_ / "log.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
    std::string output, log;
};

// The dragon the game starts with loses its first picture, and the sheet of the menus and the
// daily dialog its texture: the campaign still collects the reward and flies every battle.
TEST_F(DamagedPack, TheBotPlaysACampaignWithoutTheDragonsFirstPictureAndWithADamagedUi0) {
    const std::string dragon = "<key>role_dra0_0.png</key><dict>";
    std::string sheet = readFile(hd() / "sp_role.plist");
    const size_t at = sheet.find(dragon);
    ASSERT_NE(at, std::string::npos);
    sheet.erase(at, sheet.find("</dict>", at) + 7 - at);
    writeFile(hd() / "sp_role.plist", sheet);
    const std::string texture = readFile(hd() / "ui0.png");
    writeFile(hd() / "ui0.png", texture.substr(0, texture.size() / 2));

    ASSERT_EQ(play("--autoplay 3"), 0) << output;
    EXPECT_NE(output.find("autoplay: battle 3 of 3: level"), std::string::npos) << output;
    EXPECT_EQ(output.find("lost its way"), std::string::npos) << output;
    EXPECT_EQ(count(log, "ui0.plist names a texture that is truncated"), 1u) << log;
    for (const char* frame : {"role_dra0_0.png", "ui_day1.png", "enter_game.png"})
        EXPECT_EQ(count(log, std::string("frame missing: ") + frame + "\n"), 1u) << frame << " is said once\n"
                                                                                 << log;
    std::unique_ptr<kite::KeyValueStore> store =
        kite::KeyValueStore::open((dir_ / "saves/wyrmwing.db").string());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("get_reward_index"), 1) << "the daily reward was collected";
    EXPECT_EQ(store->getInt("info_total_game_count"), 3);
}

TEST_F(DamagedPack, AFolderHoldingNoneOfThePacksFilesIsRefusedAtStart) {
    for (const auto& entry : fs::directory_iterator(hd()))
        if (entry.path().filename() != "manifest.json") fs::remove_all(entry.path());
    EXPECT_EQ(play("--frames 5"), 2);
    EXPECT_NE(output.find("content pack refused: " + hd().string() + " holds none of the"), std::string::npos)
        << output;
    EXPECT_FALSE(fs::exists(dir_ / "saves/wyrmwing.db")) << "a refused pack starts nothing";
}

}  // namespace
