// The settings dialog over the character screen: its layout and switches, the click before the change,
// the music, the saves, the keys, and the switches remembered at the next start.
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/ScreenFlow.h"
#include "game/screens/QM_MeiZi.h"
#include "game/screens/QM_Menu.h"
#include "game/screens/QM_Set.h"
#include "game/ui/QM_Bsp.h"
#include "tests/game/GameFixture.h"

using kite::Vec2;

namespace {

// Integer division drops the half point: 1067 / 2 gives 533, and 533 − 272 = 261. The offsets
// below are added to this point, and a negative y lies lower on the screen.
constexpr Vec2 kBase{261, 505};  // (1067 / 2 − 272, 640 / 2 + 185), whole points
// Tags of the four buttons. The choice given to setPress is the tag less 200, so 3 means sound
// off, and the chosen picture of a choice has the button's tag plus 10, so 203 goes with 213.
constexpr int kMusicOn = 200, kSoundOn = 201, kMusicOff = 202, kSoundOff = 203;

// openSettings has to run first in each test, since it sets the screen pointer that dialog, press
// and visibleSwitchTags depend on.
struct SettingsTest : GameFixture {
    // The settings opened with the character screen's button, after the record was prepared.
    QM_Set* openSettings(const std::function<void(QM_App&)>& prepare = {}) {
        startOnTheCharacterScreen(prepare);
        meizi = running<QM_MeiZi>();
        if (!meizi) return nullptr;
        // The settings button is recognised by its picture, not by a tag, and only the first item
        // of each menu is looked at.
        for (kite::Node* n : meizi->children()) {
            auto* menu = dynamic_cast<kite::Menu*>(n);
            auto* item = menu ? dynamic_cast<kite::MenuButton*>(menu->children().at(0)) : nullptr;
            auto* picture = item ? dynamic_cast<kite::Sprite*>(item->normalImage()) : nullptr;
            if (picture && picture->resourceName() == "role_ui3.png") h.tap(h.centreOf(item));
        }
        // The start and the opening tap leave calls and lines of their own. Dropping them lets a
        // test compare the whole list of audio calls with what its own presses caused.
        h.audio.calls.clear();
        h.log.clear();
        return dialog();
    }
    // Looks the dialog up afresh on every call, so after a close it gives null instead of an old
    // pointer.
    QM_Set* dialog() { return meizi ? openDialog<QM_Set>(meizi) : nullptr; }
    // Goes through a real touch at the button's centre, unlike the tests that call setPress
    // directly. A failed ASSERT here leaves only this helper; the calling test runs on.
    void press(int tag) {
        QM_Set* d = dialog();
        ASSERT_NE(d, nullptr);
        kite::Node* b = d->childByTag(tag);
        ASSERT_NE(b, nullptr) << tag;
        h.tap(h.centreOf(b));
    }
    std::set<int> visibleSwitchTags() {
        std::set<int> tags;
        // The limit of 200 keeps out the close button, whose tag is 100. The dialog must be open,
        // as its pointer is used unchecked.
        for (kite::Node* n : dialog()->children())
            if (n->tag() >= 200 && n->isVisible()) tags.insert(n->tag());
        return tags;
    }
    // Set anew by each openSettings. Tests compare it with the running screen to prove that the
    // same screen object is still there, not a fresh one.
    QM_MeiZi* meizi = nullptr;
};

TEST_F(SettingsTest, TheDialogIsLaidOutAroundItsBasePoint) {
    QM_Set* d = openSettings();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->zOrder(), 1000000);
    // The dimmer has to be the dialog's first child, and it covers the full 1067 by 640 view.
    auto* dimmer = dynamic_cast<kite::ColorLayer*>(d->children().at(0));
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->opacity(), 200);
    EXPECT_EQ(dimmer->contentSize(), (kite::Size{1067, 640}));

    // A button and its chosen picture share one place, for example 200 and 210 at kBase + (214,
    // -116), which is (475, 389). Only visibility tells the player which one counts.
    const struct {
        const char* frame;
        Vec2 at;
        int z;
        int tag;
        bool pressable;
    } elements[] = {
        {"set_ui0.png", kBase, 1, kite::Node::kNoTag, false},
        {"ui_close.png", kBase + Vec2{488, 8}, 2, 100, true},
        {"set_ui3.png", kBase + Vec2{70, -94}, 1, kite::Node::kNoTag, false},
        {"set_ui2.png", kBase + Vec2{70, -216}, 1, kite::Node::kNoTag, false},
        {"set_ui4.png", kBase + Vec2{214, -116}, 2, 200, true},
        {"set_ui4.png", kBase + Vec2{214, -228}, 2, 201, true},
        {"set_ui5.png", kBase + Vec2{370, -116}, 2, 202, true},
        {"set_ui5.png", kBase + Vec2{370, -228}, 2, 203, true},
        {"set_ui6.png", kBase + Vec2{214, -116}, 2, 210, false},
        {"set_ui6.png", kBase + Vec2{214, -228}, 2, 211, false},
        {"set_ui7.png", kBase + Vec2{370, -116}, 2, 212, false},
        {"set_ui7.png", kBase + Vec2{370, -228}, 2, 213, false},
    };
    for (const auto& e : elements) {
        // The frame name alone is not enough, because set_ui4.png to set_ui7.png each appear
        // twice, once in the music row and once in the sound row. The position settles which one
        // is meant.
        auto it = std::find_if(d->children().begin(), d->children().end(), [&](kite::Node* n) {
            auto* s = dynamic_cast<kite::Sprite*>(n);
            return s && s->resourceName() == e.frame && n->position() == e.at;
        });
        ASSERT_NE(it, d->children().end()) << e.frame << " at " << e.at.x << "," << e.at.y;
        EXPECT_EQ((*it)->anchorPoint(), (Vec2{0, 1})) << e.frame;
        EXPECT_EQ((*it)->zOrder(), e.z) << e.frame;
        EXPECT_EQ((*it)->tag(), e.tag) << e.frame;
        EXPECT_EQ(dynamic_cast<QM_Bsp*>(*it) != nullptr, e.pressable) << e.frame;
    }
    auto title = std::find_if(d->children().begin(), d->children().end(), [](kite::Node* n) {
        auto* s = dynamic_cast<kite::Sprite*>(n);
        return s && s->resourceName() == "set_ui1.png";
    });
    ASSERT_NE(title, d->children().end());
    // The title is centred on the exact middle, 533.5, and not on the truncated 533 that kBase is
    // built from. Its top is at 505 − 10 = 495.
    EXPECT_EQ((*title)->position(), (Vec2{533.5f, kBase.y - 10}));
    EXPECT_EQ((*title)->anchorPoint(), (Vec2{0.5f, 1}));
    EXPECT_EQ((*title)->zOrder(), 2);
    EXPECT_FALSE(h.log.contains("missing"));
}

// Of each choice's button and chosen picture exactly one shows: the chosen picture where the switch
// stands, the button for the other way.
TEST_F(SettingsTest, TheSwitchesShowWhereMusicAndSoundStand) {
    // With music on and sound off, the music row shows picture 210 and button 202, and the sound
    // row shows button 201 and picture 213.
    const struct {
        bool music, sound;
        std::set<int> visible;
    } cases[] = {
        {true, true, {210, 202, 211, 203}},
        {true, false, {210, 202, 201, 213}},
        {false, true, {200, 212, 211, 203}},
        {false, false, {200, 212, 201, 213}},
    };
    for (const auto& c : cases) {
        // Each case needs its own run, because the switches are put into the record by the prepare
        // function during the start.
        endRun();
        ASSERT_NE(openSettings([&](QM_App& a) {
                      a.musicOn = c.music;
                      a.soundOn = c.sound;
                  }),
                  nullptr);
        EXPECT_EQ(visibleSwitchTags(), c.visible) << c.music << c.sound;
    }
}

TEST_F(SettingsTest, MusicOnWhileOnIsOnlyAClick) {
    ASSERT_NE(openSettings(), nullptr);
    // The visible choice is the chosen picture; its button under it is hidden, so call it as the
    // touch code would for a hidden button's press that still landed.
    dialog()->setPress(0);
    // Comparing the full list also proves that the music was not started a second time.
    EXPECT_EQ(h.audio.calls, (std::vector<kite::RecordingAudio::Call>{{"effect", "sound/click.wav"}}));
    // A music choice that changes nothing is not saved, so the key stays absent, which counts as
    // never switched.
    EXPECT_FALSE(store().has("isMusic"));
    EXPECT_TRUE(app_()->musicOn);
    // And a finger on the chosen picture presses nothing at all.
    h.audio.calls.clear();
    // Tag 210 lies at the same place as the hidden button 200, so this also shows that a hidden
    // button takes no touch.
    press(210);
    EXPECT_TRUE(h.audio.calls.empty());
}

TEST_F(SettingsTest, MusicOffStopsItAndSavesAndMusicOnStartsTheMenuMusic) {
    ASSERT_NE(openSettings(), nullptr);
    // A track other than the menu's is playing, so the later check can tell that switching on
    // starts game_bg0.wav and does not resume this one.
    h.director().audio().playMusic("sound/game_bg1.wav", true);  // another screen's music
    h.audio.calls.clear();
    press(kMusicOff);
    EXPECT_EQ(h.audio.calls,
              (std::vector<kite::RecordingAudio::Call>{{"effect", "sound/click.wav"}, {"stop-release", ""}}));
    EXPECT_FALSE(app_()->musicOn);
    // The key must exist as well as read false, since an absent key stands for a switch never
    // touched.
    ASSERT_TRUE(store().has("isMusic"));
    EXPECT_FALSE(store().getBool("isMusic"));
    EXPECT_EQ(visibleSwitchTags(), (std::set<int>{200, 212, 211, 203}));

    h.audio.calls.clear();
    press(kMusicOn);
    EXPECT_EQ(h.audio.calls, (std::vector<kite::RecordingAudio::Call>{{"effect", "sound/click.wav"},
                                                                      {"music-loop", "sound/game_bg0.wav"}}));
    EXPECT_TRUE(app_()->musicOn);
    EXPECT_TRUE(store().getBool("isMusic"));
    EXPECT_EQ(visibleSwitchTags(), (std::set<int>{210, 202, 211, 203}));
}

// The click comes before the change: it sounds only if sound was on before the press.
TEST_F(SettingsTest, ASoundPressClicksOnlyIfSoundWasOnBefore) {
    // Switching off from on (true, 3) still clicks, because the click is played before the change;
    // switching on from off (false, 1) is silent for the same reason.
    const struct {
        bool before;
        int choice;
        bool click;
        bool after;
    } cases[] = {
        {true, 3, true, false}, {false, 1, false, true}, {true, 1, true, true}, {false, 3, false, false}};
    for (const auto& c : cases) {
        endRun();
        ASSERT_NE(openSettings([&](QM_App& a) { a.soundOn = c.before; }), nullptr);
        // Called directly because two of the cases choose what already stands, and the button for
        // that choice is hidden from touches.
        dialog()->setPress(c.choice);
        EXPECT_EQ(clicked(), c.click) << c.before << " " << c.choice;
        EXPECT_EQ(app_()->soundOn, c.after);
        // Sound is saved in all four cases, even when the value stays the same, while music on
        // pressed again saves nothing.
        ASSERT_TRUE(store().has("isSound"));
        EXPECT_EQ(store().getBool("isSound"), c.after);
        EXPECT_TRUE(app_()->musicOn) << "sound leaves the music alone";
    }
}

TEST_F(SettingsTest, ATouchThatLeavesItsSwitchChangesNothing) {
    ASSERT_NE(openSettings(), nullptr);
    // The finger goes down on one switch and comes up on another; neither may act, and the first
    // must end in plain white.
    h.press(h.centreOf(dialog()->childByTag(kMusicOff)));
    h.release(h.centreOf(dialog()->childByTag(kSoundOff)));
    EXPECT_TRUE(app_()->musicOn && app_()->soundOn);
    EXPECT_FALSE(store().has("isMusic") || store().has("isSound"));
    EXPECT_EQ(dialog()->childByTag(kMusicOff)->color(), (kite::Rgb{255, 255, 255}));
}

TEST_F(SettingsTest, CloseClicksEmptiesTheDialogAndGivesTheScreenBack) {
    // The gold pays for the upgrade tapped after the close: 5000 − 100 = 4900 shows that the touch
    // reached the screen below.
    ASSERT_NE(openSettings([](QM_App& a) { a.gold = 5000; }), nullptr);
    press(100);
    EXPECT_TRUE(clicked());
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(h.log.contains("exit"));
    EXPECT_EQ(running<QM_MeiZi>(), meizi);
    h.tap(h.centreOf(meizi->childByTag(QM_MeiZi::kUpgradeTag)->children().at(0)));
    EXPECT_EQ(app_()->gold, 4900) << "the screen's buttons answer again";
    h.keyMenu();
    EXPECT_FALSE(h.log.contains("Android- keyMenuClicked!")) << "a closed dialog hears no keys";
}

// Back from the settings leaves for a new main menu, whichever screen they are on; the screen below
// still hands the key to the Java side too.
TEST_F(SettingsTest, BackGoesToTheMainMenuAndMenuOnlyLogs) {
    ASSERT_NE(openSettings(), nullptr);
    h.keyMenu();
    EXPECT_TRUE(h.log.contains("Android- keyMenuClicked!"));
    // Waits as long as the change of screen below is given, so a wrongly started one would show
    // here.
    h.advanceSeconds(0.6);
    EXPECT_EQ(running<QM_MeiZi>(), meizi);
    h.keyBack();
    h.advanceSeconds(0.6);
    EXPECT_NE(running<QM_Menu>(), nullptr);
    EXPECT_EQ(running<QM_MeiZi>(), nullptr);
    // One key press logs two lines, yet the Java side is asked to exit once.
    EXPECT_EQ(h.log.count("Android- KeyBackClicked!"), 2u);
    EXPECT_EQ(h.java.exits, 1);
}

// With sound on on the device, the switches the player left decide at the next start; with it off
// everything stays off.
TEST_F(SettingsTest, TheSwitchesAreRememberedAcrossARestart) {
    ASSERT_NE(openSettings(), nullptr);
    press(kMusicOff);
    restart();
    EXPECT_FALSE(app_()->musicOn);
    // Only isMusic was saved before the restart, so sound has no stored value to go by.
    EXPECT_TRUE(app_()->soundOn) << "a switch never touched follows the Java side";
    for (auto& call : h.audio.calls) EXPECT_NE(call.op, "music-loop") << "the menu starts no music";

    h.java.soundSet = false;
    restart();
    EXPECT_FALSE(app_()->musicOn);
    EXPECT_FALSE(app_()->soundOn);

    // Sound coming back on here shows that the start with the device's sound off did not store its
    // forced values as the player's choice.
    h.java.soundSet = true;
    restart();
    EXPECT_FALSE(app_()->musicOn) << "the music stays off";
    EXPECT_TRUE(app_()->soundOn);
}

struct RememberedSwitch {
    // A missing method counts as sound on: with music saved off and sound never switched, the
    // start gives music off and sound on.
    std::optional<bool> java;          // what the Java side reports; nullopt: no such method
    std::optional<bool> music, sound;  // as saved; nullopt: never switched
    bool musicOn, soundOn;
};

struct RememberedSwitches : GameFixture, ::testing::WithParamInterface<RememberedSwitch> {};

TEST_P(RememberedSwitches, DecideTheStartWhenTheJavaSideReportsSoundOn) {
    const RememberedSwitch& c = GetParam();
    // The saves are written before start, because the start is what turns them into the record's
    // switches.
    seedSave([&](kite::KeyValueStore& s) {
        if (c.music) s.setBool("isMusic", *c.music);
        if (c.sound) s.setBool("isSound", *c.sound);
    });
    h.java.soundSet = c.java;
    start();
    EXPECT_EQ(app_()->musicOn, c.musicOn);
    EXPECT_EQ(app_()->soundOn, c.soundOn);
    // Looks for the menu track anywhere among the start's calls, so music must really begin
    // exactly when the switch says so.
    const bool menuMusic = std::count(h.audio.calls.begin(), h.audio.calls.end(),
                                      kite::RecordingAudio::Call{"music-loop", "sound/game_bg0.wav"}) > 0;
    EXPECT_EQ(menuMusic, c.musicOn);
}

// The last row saves both switches as on, yet the Java side's false turns both off.
INSTANTIATE_TEST_SUITE_P(Settings, RememberedSwitches,
                         ::testing::Values(RememberedSwitch{true, std::nullopt, std::nullopt, true, true},
                                           RememberedSwitch{true, false, true, false, true},
                                           RememberedSwitch{true, true, false, true, false},
                                           RememberedSwitch{true, false, false, false, false},
                                           RememberedSwitch{std::nullopt, false, std::nullopt, false, true},
                                           RememberedSwitch{false, true, true, false, false}));

}  // namespace
