// The string tables and the language the Java side's answer names.
#include <gtest/gtest.h>

#include <string_view>

#include "game/ui/Strings.h"

namespace {

using strings::Language;

TEST(Strings, ChineseOnlyForAChineseLocale) {
    struct Case {
        const char* name;
        Language language;
    };
    for (const Case& c :
         {Case{"zh", Language::zh}, Case{"zh_CN", Language::zh}, Case{"zh-Hans", Language::zh},
          Case{"zh_TW.UTF-8", Language::zh}, Case{"ZH", Language::zh}, Case{"en", Language::en},
          Case{"en_US.UTF-8", Language::en}, Case{"none", Language::en}, Case{"", Language::en},
          Case{"z", Language::en}, Case{"zu", Language::en}, Case{"zha", Language::en},
          Case{"C", Language::en}})
        EXPECT_EQ(strings::languageNamed(c.name), c.language) << '"' << c.name << '"';
}

// Plain ASCII in English, and no Chinese text left untranslated in it; each Chinese text is its own.
TEST(Strings, EachTableSpeaksItsLanguage) {
    for (std::size_t i = 0; i < strings::EN_TEXTS.size(); ++i) {
        const std::string_view en = strings::EN_TEXTS[i], zh = strings::ZH_TEXTS[i];
        for (char ch : en)
            EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << "English text " << i << ": " << en;
        bool wide = false;
        for (char ch : zh) wide = wide || static_cast<unsigned char>(ch) >= 0x80;
        EXPECT_TRUE(wide) << "Chinese text " << i << " has no Chinese: " << zh;
    }
    EXPECT_STREQ(strings::textIn(Language::zh, strings::Text::buyBomb), "购买全屏炸弹\n%d金币");
    EXPECT_STREQ(strings::textIn(Language::en, strings::Text::tapToContinue), "Tap to continue");
}

}  // namespace
