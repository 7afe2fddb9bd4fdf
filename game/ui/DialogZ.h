#pragma once

// Modal dialogs sit this high above their screen.
namespace dialog_z {
constexpr int kDialog = 1000000;  // settings, gold shop, tutorial, daily reward
constexpr int kFirstDayReward = 100000;
constexpr int kTopDialog = 2000000;      // purchase and tip dialogs
constexpr int kOverTopDialog = 3000000;  // the gold shop over the purchase dialog that led to it
}  // namespace dialog_z
