/*
 * Checks how real numbers are read from the start of a text. One table of texts goes through the
 * strtod reader and, where the library has it, the from_chars reader, and expectRead holds both to
 * the same value, length and refusal. The later tests check that the fallback stops at the end of
 * its view and that readReal accepts a text only when the number fills it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/base/Numbers.h"

namespace kite {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

struct Case {
    std::string_view text;
    // The length is the number of characters used: "1.5e+3x" gives 6, leaving the x, while "1e"
    // gives 1 because an exponent without digits is not part of the number.
    std::optional<RealPrefix> number;  // nullopt: refused
};

// What std::from_chars makes of each text: the fallback must read the same everywhere.
const Case kCases[] = {
    {"1.5", RealPrefix{1.5, 3}},
    {"-0.25", RealPrefix{-0.25, 5}},
    {".5", RealPrefix{0.5, 2}},
    {"1.", RealPrefix{1, 2}},
    {"00012", RealPrefix{12, 5}},
    {"-0", RealPrefix{-0.0, 2}},
    {"2e1", RealPrefix{20, 3}},
    {"1E-2", RealPrefix{0.01, 4}},
    {"1.5e+3x", RealPrefix{1500, 6}},
    {"1e", RealPrefix{1, 1}},
    {"1e+", RealPrefix{1, 1}},
    {"1e-x", RealPrefix{1, 1}},
    {"1_000", RealPrefix{1, 1}},
    {"9007199254740993", RealPrefix{9007199254740992.0, 16}},  // rounds to nearest even
    {"1.7976931348623157e308", RealPrefix{1.7976931348623157e308, 22}},
    {"4.9e-324", RealPrefix{4.9e-324, 8}},  // the smallest subnormal is kept
    {"0e-400", RealPrefix{0, 6}},
    {"0x10", RealPrefix{0, 1}},  // no hexadecimal: the 0 alone
    {"inf", RealPrefix{kInf, 3}},
    {"-Infinity", RealPrefix{-kInf, 9}},
    {"infinit", RealPrefix{kInf, 3}},
    {"INFINITYx", RealPrefix{kInf, 8}},
    {"nan", RealPrefix{kNan, 3}},
    {"NaN(abc_1)", RealPrefix{kNan, 10}},
    {"nan(a b)", RealPrefix{kNan, 3}},
    {"nan(", RealPrefix{kNan, 3}},
    {"", std::nullopt},
    {"+1", std::nullopt},
    {" 1", std::nullopt},
    {"\t1", std::nullopt},
    {".", std::nullopt},
    {"-", std::nullopt},
    {"-.", std::nullopt},
    {"e5", std::nullopt},
    {"in", std::nullopt},
    {"1e400", std::nullopt},
    {"-1e400", std::nullopt},
    {"1.7976931348623159e308", std::nullopt},
    {"1e-400", std::nullopt},  // not zero, yet it would read as zero
};

void expectRead(const char* reader, std::string_view text, const std::optional<RealPrefix>& got,
                const std::optional<RealPrefix>& want) {
    // ASSERT leaves only this helper, so the caller's loop goes on to the next text. It also
    // guards the dereferences below: once want holds a value, got does too.
    ASSERT_EQ(got.has_value(), want.has_value()) << reader << " \"" << text << '"';
    if (!want) return;
    EXPECT_EQ(got->length, want->length) << reader << " \"" << text << '"';
    // NaN compares unequal even to itself, so it needs its own check.
    if (std::isnan(want->value)) {
        EXPECT_TRUE(std::isnan(got->value)) << reader << " \"" << text << '"';
    } else {
        EXPECT_EQ(got->value, want->value) << reader << " \"" << text << '"';
        // -0.0 == 0.0 is true, so only the sign bit shows that "-0" kept its minus.
        EXPECT_EQ(std::signbit(got->value), std::signbit(want->value)) << reader << " \"" << text << '"';
    }
}

TEST(Numbers, FromCharsAndTheFallbackReadTheSame) {
    for (const Case& c : kCases) {
        expectRead("fallback", c.text, readRealPrefixStrtod(c.text), c.number);
#if defined(__cpp_lib_to_chars)
        // Compiled only where the standard library declares this support; elsewhere the table
        // tests the fallback alone.
        expectRead("from_chars", c.text, readRealPrefixFromChars(c.text), c.number);
#endif
    }
}

TEST(Numbers, TheFallbackReadsOnlyItsView) {
    // A view into a longer text: what follows it is not part of the number.
    std::string_view digits = std::string_view("12345").substr(0, 2);
    // strtod stops at the first character that cannot continue the number, not at the end of a
    // view. Reading the underlying text directly would give 12345 with length 5.
    expectRead("fallback", digits, readRealPrefixStrtod(digits), RealPrefix{12, 2});
    // The view is "1e", with the 5 just outside it. Reading past the end would give 100000 with
    // length 3.
    std::string_view exponent = std::string_view("1e5").substr(0, 2);
    expectRead("fallback", exponent, readRealPrefixStrtod(exponent), RealPrefix{1, 1});
}

TEST(Numbers, WholeTextOrNothing) {
    EXPECT_EQ(readReal("0.5"), 0.5);
    EXPECT_EQ(readReal("-2e1"), -20.0);
    // The number takes 3 of the 4 characters, and the trailing space is enough to refuse the text.
    // "1e" fails likewise, with 1 of 2 used.
    EXPECT_EQ(readReal("0.5 "), std::nullopt);
    EXPECT_EQ(readReal("1e"), std::nullopt);
    EXPECT_EQ(readReal(""), std::nullopt);
    EXPECT_EQ(readReal("1e400"), std::nullopt);
}

}  // namespace
}  // namespace kite
