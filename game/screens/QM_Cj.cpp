/*
 * Builds the scrolling list of achievements and runs the panel that opens over it for a claim or
 * for information. A row's button carries the row number in its tag; the press handlers turn the
 * tag back into a row, keep it in claimIndex and open the panel, and the confirm handler pays the
 * reward of that same row. While popupOpen is set the press handlers ignore further taps, so
 * claimIndex cannot change under an open panel. The screen is built hidden; onEntryDone shows it
 * and starts the timed update of the two scroll marks.
 */
#include "game/screens/QM_Cj.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/app/ScreenFlow.h"
#include "game/state/Achievements.h"
#include "game/state/QM_App.h"
#include "game/state/SavedFields.h"
#include "game/state/Wallet.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/LabelColours.h"
#include "game/ui/Refuse.h"
#include "game/ui/Strings.h"

using kite::Vec2;

namespace {
constexpr kite::Rgba kTint{7, 22, 76, 200};
// Left edges within the list, as the row pictures and buttons are anchored at x 0. The claim
// button, the info button and the collected mark share kRowButtonX.
constexpr float kRowPictureX = 40;
constexpr float kRowButtonX = 446;
constexpr float kMarkX = 580;
constexpr int kRowZ = 10;
constexpr int kBackZ = 10;
// After the list (0) and the buttons: the screen takes only what they leave.
constexpr int kScreenTouchPriority = 1;
// The list's top stays this far below the window's top, clear of the title and Back.
constexpr float kTitleBand = 160;
constexpr int kPanelZ = 2;
// How far each group of achievements has come, in achievementThresholds' order.
constexpr std::array PROGRESS_TEXTS{strings::Text::progressFlown,      strings::Text::progressKills,
                                    strings::Text::progressBestFlight, strings::Text::progressBestScore,
                                    strings::Text::progressItems,      strings::Text::progressBattles,
                                    strings::Text::progressWeapon};
static_assert(PROGRESS_TEXTS.size() == achievements::achievementThresholds.size(), "a text for every group");

// The first row whose reward waits to be claimed; the top row when there is none.
int firstClaimRow() {
    // A negative result becomes row 0, so the offset worked out from it stays within the list.
    return std::max(0, achievements::firstClaimable(*QM_App::share()));
}

// "3120 of 5000 flown": the statistic of the achievement's group against its threshold.
std::string progressText(int achievement) {
    const QM_App* app = QM_App::share();
    for (std::size_t g = 0; g < achievements::achievementThresholds.size(); ++g) {
        const achievements::Group& group = achievements::achievementThresholds[g];
        // A group covers first up to, but not including, first + count. With first 5 and count 6
        // it would take achievements 5 to 10, and achievement 7 would read thresholds[2].
        if (achievement < group.first || achievement >= group.first + group.count) continue;
        char text[96];
        // The text is a format that must take the statistic first and the threshold second. A
        // result longer than 95 bytes is cut to fit the buffer.
        std::snprintf(text, sizeof text, strings::text(PROGRESS_TEXTS[g]), app->*group.statistic,
                      group.thresholds[static_cast<std::size_t>(achievement - group.first)]);
        return text;
    }
    // An achievement outside every group gets an empty text.
    return {};
}

}  // namespace

bool QM_Cj::initRes() {
    if (!initLayer()) return false;
    // The cross-fade brings in an empty scene; the list appears once it is over.
    setVisible(false);
    kite::Director& d = kite::Director::shared();
    QM_App* app = QM_App::share();
    app->menuMusicPending = false;
    // The flag is read and cleared in one step, so a later opening that does not set it again
    // leads Back to the main menu.
    backToMeiZi = std::exchange(app->cjFromMeiZi, false);
    winSize = d.winSize();
    setKeypadEnabled(true);
    setTouchEnabled(true, kScreenTouchPriority, true);
    for (const char* atlas : {"tsts.plist", "cj.plist", "cj_info.plist"}) d.frames().addSheet(atlas);

    const float w = winSize.width, h = winSize.height;
    // What is left under the title band and the list, cut to a whole point. A window 960 high
    // gives 960 - 640 - 160 = 160; one 768 high gives -32, so the list's lower end hangs below the
    // window.
    const float listBottom = static_cast<float>(static_cast<int>(h - kViewHeight - kTitleBand));
    background = kite::Sprite::createWithFile("menu_bg.jpg");
    if (background) {
        background->setAnchorPoint({0.5f, 0});
        background->setPosition(w / 2, 0);
        // Scaled to fill the window's height; the width follows by the same factor.
        background->setScale(h / background->contentSize().height);
        addChild(background, 0);
    }
    addChild(kite::ColorLayer::create(kTint, winSize), 0);
    app->addImage(this, "cj_title.png", {250, h - 30}, {0, 1}, 0, kite::Node::kNoTag, false);

    listLayer = kite::Node::create();
    listScroll = kite::ScrollView::create({2 * w, kViewHeight}, listLayer);
    listScroll->setContentSize({2 * w, kListHeight});
    // Offsets run from -2764, with row 0 at the top, to 0, with the last row at the bottom. Row 10
    // at the top needs -2764 + 92 * 10 = -1844; from row 31 on the sum passes 0 and is held there.
    listScroll->setContentOffset({0, offsetWithRowAtTop(firstClaimRow())});
    listScroll->setDelegate(this);
    listScroll->setPosition(0, listBottom);
    addChild(listScroll, 0);

    // Both marks use one picture, flipped for the upper one. Their visibility here is provisional:
    // updateGame sets it from the real offset once the screen has entered.
    moreAboveMark = app->addImage(this, "ui_roll_flag.png", {kMarkX, listBottom + kViewHeight}, {0, 0}, 0,
                                  kite::Node::kNoTag, false);
    if (moreAboveMark) {
        moreAboveMark->setFlipY(true);
        moreAboveMark->setVisible(false);
    }
    // Just below the list; where that is off the window, on the window's bottom edge instead.
    const bool belowInView = listBottom >= 0;
    moreBelowMark = app->addImage(this, "ui_roll_flag.png", {kMarkX, belowInView ? listBottom : 0},
                                  {0, belowInView ? 1.0f : 0.0f}, 0, kite::Node::kNoTag, false);
    for (int i = 0; i < QM_App::kAchievements; ++i) addRow(i);

    addBTN("back_btn.png", this, {6, h - 6}, {0, 1}, &QM_Cj::cjBack, true, kBackZ, kBackTag);
    // One layer serves every panel: it stays hidden between uses, and openPanel fills it afresh.
    popupLayer = kite::ColorLayer::create(kTint, winSize);
    popupLayer->setVisible(false);
    addChild(popupLayer, kPopupZ);
    popupOpen = false;
    return true;
}

void QM_Cj::addRow(int i) {
    QM_App* app = QM_App::share();
    const Vec2 at{kRowButtonX, rowY(i)};
    char frame[32];
    std::snprintf(frame, sizeof frame, "img_cj%d.png", i);
    // With 37 rows the tag ranges 100 to 136, 200 to 236, 300 to 336 and 1000 to 1036 stay apart,
    // so a lookup by tag finds the one child meant. More than 100 rows would make them overlap.
    app->addImage(listLayer, frame, {kRowPictureX, rowY(i)}, {0, 0.5f}, kRowZ, kPictureTag + i, false);
    // Taken must be tested before open: a claim leaves achievementOpen set, so the other order
    // would offer a claimed reward again.
    if (app->achievementTaken[i]) {
        app->addImage(listLayer, "cj_jl1.png", at, {0, 0.5f}, kRowZ, kCollectedTag + i, false);
    } else if (app->achievementOpen[i]) {
        addBTN_ex("cj_jl0.png", listLayer, at, {0, 0.5f}, &QM_Cj::cjGetYes, true, kRowZ, kClaimTag + i);
        // Ready for the claim, which swaps the button for it.
        if (kite::Sprite* collected =
                app->addImage(listLayer, "cj_jl1.png", at, {0, 0.5f}, kRowZ, kCollectedTag + i, false))
            collected->setVisible(false);
    } else {
        addBTN_ex("cj_jl0_x.png", listLayer, at, {0, 0.5f}, &QM_Cj::cjInfo, true, kRowZ, kInfoTag + i);
    }
}

void QM_Cj::onEntryDone() {
    // The marks are polled about 33 times a second, since the scroll callback does nothing.
    schedule("updateGame", 0.03f, [this](float dt) { updateGame(dt); });
    QM_Screen::onEntryDone();
    setVisible(true);
}

// The marks tell whether more of the list lies above or below what is in view.
void QM_Cj::updateGame(float) {
    // At -2764 the upper mark is hidden, at -1844 both show, and at 0 the lower one is hidden. The
    // comparisons also hold for offsets past either end.
    const float y = listScroll->contentOffset().y;
    const bool lastRowsInView = y >= 0;
    const bool firstRowsInView = y <= kFirstRowsOffset;
    if (moreAboveMark) moreAboveMark->setVisible(!firstRowsInView);
    if (moreBelowMark) moreBelowMark->setVisible(!lastRowsInView);
}

void QM_Cj::cjGetYes(kite::Node* sender) {
    if (popupOpen || kite::refuseNull(sender, "QM_Cj::cjGetYes")) return;
    QM_App::share()->tw_playEffect("click.wav");
    // Tag 304 gives row 4. The row is stored before the panel opens, because openPanel and later
    // cjTsGet both read it.
    claimIndex = sender->tag() - kClaimTag;
    openPanel("cj_jl3.png", 30, true);
}

void QM_Cj::cjInfo(kite::Node* sender) {
    if (popupOpen || kite::refuseNull(sender, "QM_Cj::cjInfo")) return;
    QM_App::share()->tw_playEffect("click.wav");
    // The same path as a claim, with the info tags: 212 gives row 12. Passing false leaves out the
    // confirm button, so an unreached row has nothing to pay it.
    claimIndex = sender->tag() - kInfoTag;
    openPanel("cj_jl6.png", 32, false);
}

// The panel of the row at claimIndex: its reward, with the confirm button only when it can be claimed.
void QM_Cj::openPanel(const char* heading, float headingFromTop, bool claim) {
    // A row without a reward entry stops here, before popupOpen is set and scrolling is turned
    // off, so the list stays usable.
    if (refuseIndex(claimIndex, CJ_JL_GOLD.size(), "QM_Cj::openPanel")) return;
    QM_App* app = QM_App::share();
    kite::log("cj_jl_index0 = %d", claimIndex);
    kite::Sprite* panel = app->addImage(popupLayer, "ts_bg.png", {winSize.width / 2, winSize.height / 2},
                                        {0.5f, 0.5f}, 0, kite::Node::kNoTag, false);
    if (panel) {
        // The panel's parts are placed from the picture's own size, with heights counted down from
        // its top, so the layout follows the picture and not the window.
        const kite::Size p = panel->contentSize();
        if (claim)
            addBTN_ex("cj_jl2.png", panel, {p.width / 2, p.height - 300}, {0.5f, 1}, &QM_Cj::cjTsGet, true,
                      kPanelZ, kConfirmTag);
        addBTN_ex("ts_close.png", panel, {p.width - 20, p.height - 20}, {0.5f, 0.5f}, &QM_Cj::cjTsClose, true,
                  kPanelZ, kCloseTag);
        app->addImage(panel, heading, {p.width / 2, p.height - headingFromTop}, {0.5f, 1}, kPanelZ,
                      kite::Node::kNoTag, false);
        app->addImage(panel, "cj_jl4.png", {160, p.height - 166}, {0, 0.5f}, kPanelZ, kite::Node::kNoTag,
                      false);
        app->addImage(panel, "cj_jl5.png", {222, p.height - 166}, {0, 0.5f}, kPanelZ, kite::Node::kNoTag,
                      false);
        app->addNum(panel, CJ_JL_GOLD[claimIndex], "num_shop.png", {260, p.height - 166}, {0, 0.5f}, kPanelZ,
                    kAmountTag);
        if (!claim)
            app->addString(panel, progressText(claimIndex).c_str(), 30, label_colours::kTip,
                           {p.width / 2, p.height - 240}, {0.5f, 0.5f}, kPanelZ, kProgressTag);
    }
    popupOpen = true;
    popupLayer->setVisible(true);
    listScroll->setTouchEnabled(false);
}

// Undoes what openPanel set and removes the panel's children, so the next opening starts from an
// empty layer. claimIndex is left alone: cjTsGet closes the panel first and pays for that row
// afterwards.
void QM_Cj::closePanel() {
    popupOpen = false;
    popupLayer->setVisible(false);
    popupLayer->removeAllChildren(true);
    listScroll->setTouchEnabled(true, kite::ScrollView::kPriority, false);
}

// The claim and its gold are one save: a claim cut short pays nothing and leaves the row claimable.
void QM_Cj::cjTsGet(kite::Node*) {
    QM_App* app = QM_App::share();
    app->tw_playEffect("firework.wav");
    closePanel();
    wallet::credit(*app, wallet::Currency::gold, CJ_JL_GOLD[claimIndex], [this, app] {
        app->achievementTaken[claimIndex] = true;
        // All the flags are written, not just the changed one; the others go out with the values
        // they already had.
        for (int i = 0; i < QM_App::kAchievements; ++i) app->saveField(saved::Field::achievementTaken, i);
    });
    // The row is switched in place, so the list keeps its scroll position. On the next visit
    // addRow reaches the same look from the taken flag.
    if (kite::Node* claimButton = listLayer->childByTag(kClaimTag + claimIndex))
        claimButton->setVisible(false);
    if (kite::Node* collected = listLayer->childByTag(kCollectedTag + claimIndex))
        collected->setVisible(true);
}

void QM_Cj::cjTsClose(kite::Node*) {
    QM_App::share()->tw_playEffect("click.wav");
    closePanel();
}

void QM_Cj::cjBack(kite::Node*) {
    QM_App::share()->tw_playEffect("click.wav");
    flow::follow(backToMeiZi ? flow::Trigger::cjBackMeiZi : flow::Trigger::cjBack);
}

// Neither key leaves the screen or closes the panel: both handlers just log.
void QM_Cj::onKeyBack() {
    kite::log("Android- KeyBackClicked!");
}

void QM_Cj::onKeyMenu() {
    kite::log("Android- keyMenuClicked!");
}

// Both helpers hand over to the same maker and differ in the source they pass, kFile here and
// kFrame in addBTN_ex, so a picture's name must go to the helper that matches where it is kept.
kite::Menu* QM_Cj::addBTN(const char* file, kite::Node* parent, Vec2 position, Vec2 anchor, Handler callback,
                          bool visible, int z, int tag) {
    return buttons::forMember(buttons::kFile, this, callback, file, parent, position, anchor, visible, z,
                              tag);
}

kite::Menu* QM_Cj::addBTN_ex(const char* frame, kite::Node* parent, Vec2 position, Vec2 anchor,
                             Handler callback, bool visible, int z, int tag) {
    return buttons::forMember(buttons::kFrame, this, callback, frame, parent, position, anchor, visible, z,
                              tag);
}
