#pragma once
#include <algorithm>
#include <map>
#include <string>

#include "engine/base/RefCounted.h"
#include "engine/scene/Scene.h"
#include "game/screens/QM_Menu.h"
#include "game/ui/QM_Bsp.h"
#include "tests/game/GameFixture.h"

// A running game on the main menu (today's reward already collected, so no daily dialog) on which a
// test opens the purchase, tip and shop dialogs as their openers do, and hears what they post.
struct DialogFixture : GameFixture {
    struct Ear : kite::RefCounted {};
    kite::RefPtr<Ear> ear = kite::RefPtr<Ear>::adopt(new Ear());
    std::map<std::string, int> heard;

    void startOnTheMenu(int gold = 2000, int diamonds = 100) {
        seedCollectedToday([&](kite::KeyValueStore& s) {
            s.setInt("info_total_gold", gold);
            s.setInt("info_total_diamond", diamonds);
        });
        start();
        for (const char* name : {"addBuyUI", "addBuyGold", "RefrushGold", "Fuc0", "Fuc1"})
            h.director().notifications().addObserver(ear.get(), name, [this, name] { ++heard[name]; });
    }

    QM_Menu* host() { return running<QM_Menu>(); }

    template <class T>
    T* open(T* dialog, int z) {
        EXPECT_NE(dialog, nullptr);
        if (dialog) host()->addChild(dialog, z);
        return dialog;
    }

    static QM_Bsp* button(kite::Node* dialog, int tag) { return bsp_touch::button(dialog, tag); }
    kite::Vec2 at(kite::Node* dialog, int tag) {
        kite::Node* b = dialog->childByTag(tag);
        EXPECT_NE(b, nullptr) << "no button tagged " << tag;
        return b ? h.centreOf(b) : kite::Vec2{};
    }
    void tap(kite::Node* dialog, int tag) { h.tap(at(dialog, tag)); }

    // A closed dialog keeps its place on the screen below, emptied.
    static bool closed(kite::Node* dialog) { return dialog->children().empty() && dialog->parent(); }
};
