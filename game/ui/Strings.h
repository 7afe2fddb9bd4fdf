#pragma once
#include <array>
#include <cstddef>
#include <string_view>

// Every text a player reads, one table per language. The language is chosen once, when the record
// is made, from what the Java side says; English unless it says Chinese.
namespace strings {

enum class Language : unsigned char { en, zh };

enum class Text : unsigned char {
    buyLifeSlot,  // %d: the price in gold
    buyBomb,      // %d: the price in gold
    skillFireball,
    skillFreeze,
    skillLightning,
    skillBlackHole,
    tapToContinue,
    paymentWaiting,
    cannotPayNow,
    progressNotKept,
    shopDiamonds,
    dayOfCycle,  // %d: the day 1–7
    // How far an achievement's statistic has come: %d of %d.
    progressFlown,
    progressKills,
    progressBestFlight,
    progressBestScore,
    progressItems,
    progressBattles,
    progressWeapon,
    count
};

using Table = std::array<const char*, static_cast<std::size_t>(Text::count)>;

inline constexpr Table EN_TEXTS{
    "One more life slot\n%d gold",
    "A full-screen bomb\n%d gold",
    "Skill: piercing fireball",
    "Skill: freezing slow",
    "Skill: chain lightning",
    "Skill: holding black hole",
    "Tap to continue",
    "Waiting for the payment...",
    "Progress cannot be saved now, so no payment is taken.",
    "Progress is not being saved\non this device right now.",
    "Diamonds",
    "Day %d",
    "%d of %d flown",
    "%d of %d shot down",
    "Best flight %d of %d",
    "Best score %d of %d",
    "%d of %d items used",
    "%d of %d battles",
    "Weapon level %d of %d",
};

// The texts the game was written with, and the new ones in the same voice.
inline constexpr Table ZH_TEXTS{
    "购买生命上限＋1\n%d金币",
    "购买全屏炸弹\n%d金币",
    "技能：贯穿火球",
    "技能：冰冻减速",
    "技能：多重电球",
    "技能：定身黑洞",
    "点击继续",
    "正在等待付款……",
    "现在无法保存进度，暂不能付款。",
    "现在无法保存进度。",
    "钻石",
    "第%d天",
    "已飞行 %d / %d",
    "已击落 %d / %d",
    "最远飞行 %d / %d",
    "最高得分 %d / %d",
    "已用道具 %d / %d",
    "已战斗 %d / %d 场",
    "武器等级 %d / %d",
};

namespace checks {
constexpr bool everyTextIsThere(const Table& table) {
    for (const char* text : table)
        if (!text || !*text) return false;
    return true;
}
constexpr int formats(const char* text) {
    int n = 0;
    for (; *text; ++text) n += *text == '%';
    return n;
}
// A text is printed with the same figures in every language.
constexpr bool sameFigures(const Table& a, const Table& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (formats(a[i]) != formats(b[i])) return false;
    return true;
}
}  // namespace checks
static_assert(checks::everyTextIsThere(EN_TEXTS) && checks::everyTextIsThere(ZH_TEXTS),
              "every language has every text");
static_assert(checks::sameFigures(EN_TEXTS, ZH_TEXTS), "every language's text takes the same figures");

constexpr const char* textIn(Language language, Text id) {
    const Table& table = language == Language::zh ? ZH_TEXTS : EN_TEXTS;
    return table[static_cast<std::size_t>(id)];
}

// What the Java side's answer names ("zh", "zh_CN", "zh-Hans.UTF-8" …): Chinese for any zh, else English.
Language languageNamed(std::string_view name);

// The text in the record's language.
const char* text(Text id);

}  // namespace strings
