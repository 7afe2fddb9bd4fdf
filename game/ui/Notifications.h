#pragma once

// Names of the notifications by which dialogs, the payment service and the app report back (the
// object is always empty).
namespace note {
constexpr const char* kPaySucceeded = "Fuc0";
constexpr const char* kPayFailed = "Fuc1";
constexpr const char* kComeToForeground = "event_come_to_foreground";
// The app is back in the foreground (a running battle opens its pause menu).
constexpr const char* kForegroundNote = "game_come_to_foreground";
constexpr const char* kRefreshGold = "RefrushGold";
// A payment's credit has been kept: the screens show the new balances at once, under the shop.
constexpr const char* kBalancesChanged = "balancesChanged";
constexpr const char* kAddBuyGold = "addBuyGold";
constexpr const char* kAddBuyUI = "addBuyUI";
constexpr const char* kReGame = "reGame";
constexpr const char* kMeiZiCallback = "MeiZi_callback";
constexpr const char* kZhenRCallback = "ZhenR_callback";
constexpr const char* kDealTeach4 = "dealTeach4";
constexpr const char* kDealTeach5 = "dealTeach5";
// A tutorial page was read and the next one follows on the same screen.
constexpr const char* kNextTeachPage = "nextTeachPage";
}  // namespace note
