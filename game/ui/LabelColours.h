#pragma once
#include <array>

#include "engine/base/Geometry.h"

// The colours of the texts the game sets at run time, each with the pack's picture it sits on and
// where on that picture (from the picture's top left), so the pack's contrast test reads every one
// against what is below it.
namespace label_colours {

constexpr kite::Rgb kOffer{255, 233, 160};    // the purchase dialog's offer, on its panel
constexpr kite::Rgb kSkill{255, 255, 255};    // a dragon card's skill line
constexpr kite::Rgb kPrice{0, 0, 0};          // a dragon's price, on its Buy button
constexpr kite::Rgb kBalance{255, 255, 255};  // gold, diamonds and the upgrade's price, on dark panels
constexpr kite::Rgb kTip{255, 233, 160};      // the words of a tip, on the tip's panel

struct OnPicture {
    const char* picture;
    int x, y, width, height;
    kite::Rgb colour;
};

inline constexpr std::array RUN_TIME_LABELS{
    OnPicture{"ts_buy0.png", 40, 95, 360, 70, kOffer},
    OnPicture{"dra_ui1.png", 20, 260, 260, 30, kSkill},
    OnPicture{"dra_ui2.png", 20, 260, 260, 30, kSkill},
    OnPicture{"dra_ui7.png", 50, 15, 70, 30, kPrice},
    OnPicture{"game_ui0.png", 96, 10, 200, 40, kBalance},
    OnPicture{"game_ui0.png", 446, 10, 200, 40, kBalance},
    OnPicture{"role_ui10.png", 36, 4, 100, 28, kBalance},
    OnPicture{"ts_bg.png", 40, 120, 432, 160, kTip},
    OnPicture{"buy_gold0.png", 300, 445, 436, 34, kTip},
};

}  // namespace label_colours
