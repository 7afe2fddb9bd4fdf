// Items: what destroyed enemies leave, their flight, the magnet's pull, and what a pickup gives.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TimedActions.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/BattleRules.h"
#include "game/battle/content/BattleTables.h"
#include "game/battle/content/Kinds.h"
#include "game/battle/content/QM_Fj.h"
#include "game/battle/content/QM_Item.h"
#include "game/state/QM_App.h"

namespace {

// An item dropped at the right edge has to clear the left one, so the flight covers the screen
// width plus 100. On a screen 1000 wide that is 1100 units in 2.5 s, or 440 a second.
constexpr float kDropSeconds = 2.5f, kDropBeyond = 100;
// The box coin flies further but slower: on a screen 1000 wide, 1300 units in 4 s, or 325 a
// second.
constexpr float kBoxCoinSeconds = 4, kBoxCoinBeyond = 300, kBoxCoinAbove = 30;
constexpr float kMagnetReach = 320;
// Longer than the 0.03 s between updates, so a pull is replaced before it arrives. Each one closes
// about 0.03 / 0.05, three fifths, of the remaining gap.
constexpr float kPullSeconds = 0.05f;
constexpr int kPullTag = 4322;  // the homing move of an attracted item, renewed every update
// Above the item layer's 700 inside gameLayer, so items do not cover the flashes and signs. As
// children of gameLayer they also freeze with the field when the battle pauses.
constexpr int kEffectZ = 800;
constexpr float kSignSeconds = 0.6f;
constexpr float kSignAbove = 40;

// Only what was destroyed above her drops anything.
bool heroBelow(const QM_Game& game, int y) {
    const QM_Fj* hero = game.app.roleSprite;
    // The test is strict: something destroyed exactly at her height drops nothing, and neither
    // does anything while there is no heroine.
    return hero && hero->position().y < static_cast<float>(y);
}

}  // namespace

void QM_Game::dropItem(int x, int y) {
    if (!heroBelow(*this, y)) return;
    const int kind = battle_rules::dropKind(lrand48(), moveDistance);
    QM_Item* item = QM_Item::createNode(battle_rules::itemPicture(kind), kind);
    if (!item) return;
    item->setPosition(static_cast<float>(x), static_cast<float>(y));
    itemLayer->addChild(item);
    // The call-back is the last step of the flight, so stopping the flight by its tag drops the
    // call-back too. That is what happens to an item the magnet takes.
    kite::Action* flight =
        kite::Sequence::create({kite::MoveBy::create(kDropSeconds, {-(winSize.width + kDropBeyond), 0}),
                                kite::CallFunc::create([this](kite::Node* n) { item_move_over(n); })});
    flight->setTag(QM_Item::kFlightTag);
    item->runAction(flight);
}

// Every hit on an item box knocks a coin out, which tumbles up or down while it crosses the screen.
void QM_Game::addBombEfx_box(int x, int y) {
    if (!heroBelow(*this, y)) return;
    QM_Item* coin = QM_Item::createNode(battle_rules::itemPicture(item_kind::kCoin), item_kind::kCoin);
    if (!coin) return;
    coin->setPosition(static_cast<float>(x), static_cast<float>(y) + kBoxCoinAbove);
    itemLayer->addChild(coin);
    // Two separate draws keep their order fixed. Written as arguments of one call, they could be
    // evaluated in either order.
    const long signDraw = lrand48(), sizeDraw = lrand48();
    const auto drift = static_cast<float>(battle_rules::boxCoinDrift(signDraw, sizeDraw));
    kite::Action* flight = kite::Sequence::create(
        {kite::MoveBy::create(kBoxCoinSeconds, {-(winSize.width + kBoxCoinBeyond), drift}),
         kite::CallFunc::create([this](kite::Node* n) { item_move_over(n); })});
    flight->setTag(QM_Item::kFlightTag);
    coin->runAction(flight);
}

// Within reach of her magnet an item gives up its own flight and homes in on her.
void QM_Game::pullItem(QM_Item* item, kite::Vec2 hero, bool magnetOn) {
    const kite::Vec2 p = item->position();
    // The reach only matters for the catch. With her at (200, 300), an item at (500, 400) is 316
    // away and caught, one at (510, 400) is 326 away and not. Once attracted is set the item keeps
    // homing, even if the magnet runs out or she moves out of reach.
    if (magnetOn && !item->attracted && distancePoint(p.x, p.y, hero.x, hero.y) <= kMagnetReach) {
        item->attracted = true;
        // The old flight would otherwise go on carrying the item left while the pull moves it
        // towards her.
        item->stopActionByTag(QM_Item::kFlightTag);
    }
    if (!item->attracted) return;
    // The previous pull aims at where she was, so it goes before a new one to her present position
    // starts.
    item->stopActionByTag(kPullTag);
    kite::Action* pull = kite::MoveTo::create(kPullSeconds, hero);
    pull->setTag(kPullTag);
    item->runAction(pull);
}

// Needs a heroine in app.roleSprite and leaves the item itself in place for the caller to deal
// with. Gold and sprint return with their own sound; the other kinds share the flash and sound at
// the end.
void QM_Game::pickUp(QM_Item* item) {
    QM_Fj* hero = app.roleSprite;
    const int hx = static_cast<int>(hero->position().x), hy = static_cast<int>(hero->position().y);
    const int signY = hy + static_cast<int>(kSignAbove);
    switch (item->kind) {
        case item_kind::kCoin:
        case item_kind::kRedGem:
        case item_kind::kGreenGem:
            battleGold += battle_rules::itemGold(item->kind, app.roleIndex);
            if (goldLabel) goldLabel->setString(std::to_string(battleGold));
            addEatItem(item->kind == item_kind::kCoin ? 1 : 0, hx, hy);
            app.tw_playEffect(item->kind == item_kind::kCoin ? "get_coin.wav" : "get_bs.wav");
            return;
        case item_kind::kSprint:
            // A sprint does not start within a sprint: the item is simply gone.
            if (app.fastMode) return;
            addEatItem(0, hx, hy);
            super_move(SPRINT_ITEM.length, SPRINT_ITEM.speed);
            // The three gotItem flags feed stepAllItems. A sprint item met during a sprint
            // returned above, so it does not count here.
            gotItem6 = true;
            addItemEfx(0, hx, signY);
            app.tw_playEffect("get_cc.wav");
            return;
        case item_kind::kMagnet:
            hero->tempFun3();
            // During a sprint the power-up still works, only its sign is left out.
            if (!app.fastMode) addItemEfx(1, hx, signY);
            gotItem4 = true;
            break;
        case item_kind::kDoubleShot:
            hero->tempFun2();
            if (!app.fastMode) addItemEfx(4, hx, signY);
            gotItem5 = true;
            break;
        default:
            break;
    }
    addEatItem(0, hx, hy);
    app.tw_playEffect("get_item.wav");
}

void QM_Game::addEatItem(int k, int x, int y) {
    static constexpr const char* FLASHES[] = {"eat_item0.png", "eat0.png"};
    if (k < 0 || k >= static_cast<int>(std::size(FLASHES))) return;
    kite::Sprite* flash = kite::Sprite::createWithFrameName(FLASHES[k]);
    if (!flash) return;
    flash->setPosition(static_cast<float>(x), static_cast<float>(y));
    flash->setScale(1.2f);
    gameLayer->addChild(flash, kEffectZ);
    kite::Action* gone = kite::CallFunc::create([this](kite::Node* n) { act_over(n); });
    // Four frames of 0.02 s show for 0.08 s. If the animation cannot be loaded, the closing
    // call-back runs alone, so the flash still reaches act_over.
    if (kite::Animation* sparkle = loadAct("eat_item", 4, 0.02f))
        flash->runAction(kite::Sequence::create({kite::Animate::create(sparkle), gone}));
    else
        flash->runAction(gone);
}

void QM_Game::addItemEfx(int k, int x, int y) {
    char frame[32];
    std::snprintf(frame, sizeof frame, "fly_buff%d.png", k);
    kite::Sprite* sign = kite::Sprite::createWithFrameName(frame);
    if (!sign) return;
    sign->setPosition(static_cast<float>(x), static_cast<float>(y));
    gameLayer->addChild(sign, kEffectZ);
    sign->runAction(kite::Sequence::create({kite::DelayTime::create(kSignSeconds),
                                            kite::CallFunc::create([this](kite::Node* n) { act_over(n); })}));
}
