// One rule over every screen and dialog: each button the player can press lies on the screen, and
// no two of them share a spot, so a finger always knows which one it presses.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Menu.h"
#include "engine/scene/MenuButton.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "game/screens/QM_BUY.h"
#include "game/screens/QM_Cj.h"
#include "game/screens/QM_Dragon.h"
#include "game/screens/QM_Gold.h"
#include "game/screens/QM_Guanka.h"
#include "game/screens/QM_MeiZi.h"
#include "game/screens/QM_Menu.h"
#include "game/screens/QM_Result.h"
#include "game/screens/QM_TS.h"
#include "game/screens/QM_Teach.h"
#include "game/ui/DialogZ.h"
#include "game/ui/QM_Bsp.h"
#include "game/ui/QM_Screen.h"
#include "tests/game/BattleFixture.h"

namespace {

constexpr kite::Rect kScreen{0, 0, 1067, 640};

// A button the player can press, where it takes the finger, in design points.
struct Pressable {
    const kite::Node* node;
    kite::Rect box;
    std::string name;
};

// Buttons that share their spot on purpose, named by the place and the buttons' pictures.
struct SharedSpot {
    std::string_view place, first, second, why;
};
constexpr SharedSpot kSharedSpots[] = {
    {"achievement_claim", "cj_jl0_x.png", "cj_jl2.png",
     "the list stays under the claim panel; its row buttons do nothing while a panel is open"},
};

// Content a screen drags past the screen's edges as a scroll view would; only its part on the
// screen takes a finger.
struct DraggedContent {
    const kite::Node* (*of)(const kite::Node* screen);
    std::string_view why;
};
constexpr DraggedContent kDraggedContent[] = {
    {[](const kite::Node* screen) -> const kite::Node* {
         auto* map = dynamic_cast<const QM_Guanka*>(screen);
         return map ? map->mapStrip : nullptr;
     },
     "the level map is a strip three screens wide that the player drags sideways"},
};

kite::Rect worldBox(const kite::Node* n, kite::Size s) {
    const kite::Vec2 corners[] = {n->convertToWorld({0, 0}), n->convertToWorld({s.width, 0}),
                                  n->convertToWorld({0, s.height}), n->convertToWorld({s.width, s.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const kite::Vec2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
kite::Rect worldBox(const kite::Node* n) {
    return worldBox(n, n->contentSize());
}

std::string pictureOf(const kite::Node* n) {
    if (auto* s = dynamic_cast<const kite::Sprite*>(n); s && !s->resourceName().empty())
        return s->resourceName();
    return std::string(n->typeName()) + "#" + std::to_string(n->tag());
}

// The layer that takes the touches: the deepest open dialog over the screen, or the screen itself.
// A dialog swallows every touch, so what lies below it cannot be pressed.
const kite::Node* touchOwner(const kite::Node* screen) {
    const kite::Node* owner = screen;
    for (bool deeper = true; deeper;) {
        deeper = false;
        const kite::Node* top = nullptr;
        for (const kite::Node* n : owner->children())
            if (dynamic_cast<const QM_Screen*>(n) && n->isVisible() && !n->children().empty() &&
                (!top || n->zOrder() >= top->zOrder()))
                top = n;
        if (top) owner = top, deeper = true;
    }
    return owner;
}

// Every button under root that is shown and enabled. Inside a scroll view only the part the view
// shows on the screen takes a finger: a list's rows pass under the screen's edge as it scrolls.
void collect(const kite::Node* screen, const kite::Node* n, bool enabled, std::optional<kite::Rect> view,
             std::vector<Pressable>& out) {
    if (!n->isVisible()) return;
    for (const DraggedContent& d : kDraggedContent)
        if (d.of(screen) == n) view = view.value_or(kScreen).intersection(kScreen);
    if (auto* menu = dynamic_cast<const kite::Menu*>(n)) enabled = enabled && menu->isEnabled();
    if (auto* scroll = dynamic_cast<const kite::ScrollView*>(n))
        view = view.value_or(kScreen).intersection(worldBox(scroll, scroll->viewSize()));
    const bool button =
        dynamic_cast<const QM_Bsp*>(n) || (dynamic_cast<const kite::MenuButton*>(n) && enabled);
    if (button) {
        kite::Rect box = worldBox(n);
        if (view) box = box.intersection(*view);
        if (box.size.width > 0 && box.size.height > 0) {
            auto* item = dynamic_cast<const kite::MenuButton*>(n);
            out.push_back({n, box, pictureOf(item ? item->normalImage() : n)});
        }
    }
    for (const kite::Node* c : n->children()) collect(screen, c, enabled, view, out);
}

bool shareOnPurpose(std::string_view place, const Pressable& a, const Pressable& b) {
    return std::any_of(std::begin(kSharedSpots), std::end(kSharedSpots), [&](const SharedSpot& s) {
        return s.place == place &&
               ((s.first == a.name && s.second == b.name) || (s.first == b.name && s.second == a.name));
    });
}

// How the screen tests reach one screen or dialog, and how many buttons it offers there.
struct Place {
    const char* name;
    void (*reach)(BattleFixture&);
    size_t buttons;
};

void onTheMenu(BattleFixture& f) {
    f.seedCollectedToday();
    f.start();
}
// The dialog is made once the menu runs: one made before would go with the launch's first frame.
template <class Make>
void overTheMenu(BattleFixture& f, Make make, int z) {
    onTheMenu(f);
    f.running()->addChild(make(), z);
}
void tapPicture(BattleFixture& f, const char* frame) {
    for (kite::Node* n : f.h.visibleNodes())
        if (auto* s = dynamic_cast<kite::Sprite*>(n); s && s->resourceName() == frame) {
            f.h.tap(f.h.centreOf(s));
            return;
        }
    ADD_FAILURE() << "no " << frame << " to tap";
}
void openScreen(BattleFixture& f, kite::Scene* scene) {
    f.h.director().replace(scene, 0.5f);
    f.h.advanceSeconds(0.6);
}
// The purchase dialog of an offer, the tip of a kind and the gold shop, opened as their openers do.
template <int Offer>
void purchase(BattleFixture& f) {
    overTheMenu(
        f, [] { return QM_BUY::createNode(Offer); }, dialog_z::kTopDialog);
}
template <int Kind>
void tip(BattleFixture& f) {
    overTheMenu(
        f, [] { return QM_TS::createNode(Kind); }, dialog_z::kTopDialog);
}
// The purchase dialog's Buy without the gold: its tip opens over it.
QM_BUY* shortOfGoldForAPurchase(BattleFixture& f) {
    f.seedCollectedToday([](kite::KeyValueStore& s) { s.setInt("info_total_gold", 0); });
    f.start();
    QM_BUY* buy = QM_BUY::createNode(0);
    f.running()->addChild(buy, dialog_z::kTopDialog);
    f.h.tap(f.h.centreOf(bsp_touch::button(buy, QM_BUY::kConfirmTag)));
    return buy;
}
void goldShop(BattleFixture& f) {
    overTheMenu(
        f, [] { return QM_Gold::createNode(); }, dialog_z::kDialog);
}
void tutorialPage(BattleFixture& f, int page) {
    onTheMenu(f);
    f.app_()->teachIndex = page;
    f.running()->addChild(QM_Teach::createNode(), dialog_z::kDialog);
}
void result(BattleFixture& f, bool won) {
    QM_Game* g = f.startBattle(1);
    ASSERT_NE(g, nullptr);
    g->gameOver_new(won);
    f.h.advanceSeconds(0.6);
}
void allLevelsOpen(BattleFixture& f) {
    f.seedCollectedToday([](kite::KeyValueStore& s) {
        for (int i = 0; i < QM_App::kLevels; ++i) s.setBool("gk_open" + std::to_string(i), true);
    });
    f.start();
}
template <class Screen>
void fromTheMenu(BattleFixture& f) {
    onTheMenu(f);
    openScreen(f, Screen::scene());
}
void levelMapAllOpen(BattleFixture& f) {
    allLevelsOpen(f);
    openScreen(f, QM_Guanka::scene());
}
void achievements(BattleFixture& f) {
    f.seedCollectedToday([](kite::KeyValueStore& s) { s.setBool("cj_open01", true); });
    f.start();
    openScreen(f, QM_Cj::scene());
}

const Place kPlaces[] = {
    {"main_menu", onTheMenu, 1},
    {"daily_reward", [](BattleFixture& f) { f.start(); }, 1},
    {"character_screen", [](BattleFixture& f) { f.startOnTheCharacterScreen(); }, 11},
    {"settings",
     [](BattleFixture& f) {
         f.startOnTheCharacterScreen();
         tapPicture(f, "role_ui3.png");
     },
     3},
    {"purchase_0_life_slot", purchase<0>, 2},
    {"purchase_1_life_slot", purchase<1>, 2},
    {"purchase_2_life_slot", purchase<2>, 2},
    {"purchase_3_bomb", purchase<3>, 2},
    {"tip_to_the_shop", tip<0>, 2},
    {"tip_short_gold", tip<1>, 2},
    {"tip_short_diamonds", tip<10>, 2},
    {"tip_progress_not_kept", tip<QM_TS::kProgressNotKept>, 1},
    {"tip_over_a_purchase", [](BattleFixture& f) { shortOfGoldForAPurchase(f); }, 2},
    {"shop_over_a_purchase",
     [](BattleFixture& f) {
         QM_BUY* buy = shortOfGoldForAPurchase(f);
         f.h.tap(f.h.centreOf(bsp_touch::button(f.openDialog<QM_TS>(buy), QM_TS::kActionTag)));
     },
     11},
    {"gold_shop", goldShop, 11},
    {"dragon_screen", fromTheMenu<QM_Dragon>, 6},
    {"level_map", fromTheMenu<QM_Guanka>, 2},
    {"level_map_all_open", levelMapAllOpen, 9},
    {"level_map_dragged_to_its_end",
     [](BattleFixture& f) {
         levelMapAllOpen(f);
         for (int stroke = 0; stroke < 4; ++stroke) {  // below the level buttons, a finger drags the map
             f.h.press({1000, 20});
             f.h.move({200, 20});
             f.h.release({200, 20});
         }
     },
     7},
    {"level_briefing",
     [](BattleFixture& f) {
         fromTheMenu<QM_Guanka>(f);
         QM_Guanka* map = f.running<QM_Guanka>();
         ASSERT_NE(map, nullptr);
         f.h.tap(f.buttonAt(map->levelButtons.at(0)));
     },
     2},
    {"battle", [](BattleFixture& f) { f.startBattle(1); }, 2},
    {"battle_paused",
     [](BattleFixture& f) {
         QM_Game* g = f.startBattle(1);
         ASSERT_NE(g, nullptr);
         f.h.tap(f.h.centreOf(g->childByTag(QM_Game::kPauseButtonTag)->children().at(0)));
     },
     4},
    {"result_won", [](BattleFixture& f) { result(f, true); }, 2},
    {"result_lost", [](BattleFixture& f) { result(f, false); }, 2},
    {"tutorial_page_1", [](BattleFixture& f) { tutorialPage(f, 0); }, 0},
    {"tutorial_page_2", [](BattleFixture& f) { tutorialPage(f, 1); }, 0},
    {"tutorial_page_3", [](BattleFixture& f) { tutorialPage(f, 2); }, 0},
    {"tutorial_page_4", [](BattleFixture& f) { tutorialPage(f, 3); }, 0},
    {"tutorial_page_5", [](BattleFixture& f) { tutorialPage(f, 4); }, 0},
    {"tutorial_page_6", [](BattleFixture& f) { tutorialPage(f, 5); }, 0},
    {"achievements", achievements, 7},
    {"achievement_claim",
     [](BattleFixture& f) {
         achievements(f);
         f.tapButton(f.running<QM_Cj>()->listLayer->childByTag(QM_Cj::kClaimTag + 1));
     },
     9},
    {"achievement_info",
     [](BattleFixture& f) {
         achievements(f);
         f.tapButton(f.running<QM_Cj>()->listLayer->childByTag(QM_Cj::kInfoTag + 2));
     },
     8},
};

struct ButtonLayout : BattleFixture, ::testing::WithParamInterface<Place> {};

TEST_P(ButtonLayout, EveryButtonLiesOnTheScreenAndNoTwoShareASpot) {
    const Place& place = GetParam();
    place.reach(*this);
    ASSERT_FALSE(HasFatalFailure());
    const kite::Node* screen = running();
    ASSERT_NE(screen, nullptr);
    const kite::Node* owner = touchOwner(screen);
    std::vector<Pressable> buttons;
    collect(screen, owner, true, std::nullopt, buttons);
    std::string seen;
    for (const Pressable& b : buttons) seen += " " + b.name;
    EXPECT_EQ(buttons.size(), place.buttons) << owner->typeName() << ":" << seen;
    for (const Pressable& b : buttons) {
        const kite::Rect on = b.box.intersection(kScreen);
        EXPECT_TRUE(on.size.width == b.box.size.width && on.size.height == b.box.size.height)
            << b.name << " reaches beyond the screen: " << b.box.minX() << "," << b.box.minY() << " to "
            << b.box.maxX() << "," << b.box.maxY();
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            const kite::Rect both = buttons[i].box.intersection(buttons[j].box);
            if (both.size.width > 0 && both.size.height > 0 &&
                !shareOnPurpose(place.name, buttons[i], buttons[j]))
                ADD_FAILURE() << buttons[i].name << " and " << buttons[j].name << " share " << both.minX()
                              << "," << both.minY() << " to " << both.maxX() << "," << both.maxY();
        }
}

INSTANTIATE_TEST_SUITE_P(Places, ButtonLayout, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
