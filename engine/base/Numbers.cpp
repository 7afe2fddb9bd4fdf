/*
 * Reads a real number from the front of a text and tells how many characters it took.
 * readRealPrefix picks std::from_chars where the library has it; otherwise a scanner here measures
 * the number and strtod converts just that slice. readReal builds on this and accepts a text only
 * when the number fills it.
 */
#include "engine/base/Numbers.h"

#include <locale.h>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace kite {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only the text is folded to lower case, so the word must be given in lower case.
bool startsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

std::size_t digitsAt(std::string_view text, std::size_t i) {
    std::size_t n = 0;
    while (i + n < text.size() && isDigit(text[i + n])) ++n;
    return n;
}

// "inf", "infinity", "nan" or "nan(" letters, digits and '_' ")", from i; 0 when none of them.
std::size_t specialLength(std::string_view text, std::size_t i, double& value) {
    // substr throws when i is past the end; the caller's i is 1 only after it has seen a '-', so
    // it stays in range.
    std::string_view rest = text.substr(i);
    if (startsWithWord(rest, "inf")) {
        value = std::numeric_limits<double>::infinity();
        return startsWithWord(rest, "infinity") ? 8 : 3;
    }
    if (!startsWithWord(rest, "nan")) return 0;
    value = std::numeric_limits<double>::quiet_NaN();
    std::size_t n = 3;
    if (n < rest.size() && rest[n] == '(') {
        std::size_t close = n + 1;
        while (close < rest.size() &&
               (std::isalnum(static_cast<unsigned char>(rest[close])) || rest[close] == '_')) {
            ++close;
        }
        // The bracket counts only when closed: "nan(ab)" takes 7 characters, "nan(ab" just the
        // first 3.
        if (close < rest.size() && rest[close] == ')') n = close + 1;
    }
    return n;
}

// Digits with an optional point (at least one digit), then an exponent only when it is complete.
std::size_t decimalLength(std::string_view text, std::size_t i) {
    // For "12.5e+3x", whole is 2, the point and fraction bring n to 4, and the exponent adds 3,
    // giving 7.
    std::size_t whole = digitsAt(text, i);
    std::size_t n = whole;
    if (i + n < text.size() && text[i + n] == '.') {
        std::size_t fraction = digitsAt(text, i + n + 1);
        // Refuses a lone point, yet lets "5." and ".5" through with a length of 2.
        if (whole + fraction == 0) return 0;
        n += 1 + fraction;
    } else if (whole == 0) {
        return 0;
    }
    if (i + n < text.size() && (text[i + n] == 'e' || text[i + n] == 'E')) {
        std::size_t sign =
            i + n + 1 < text.size() && (text[i + n + 1] == '+' || text[i + n + 1] == '-') ? 1 : 0;
        std::size_t exponent = digitsAt(text, i + n + 1 + sign);
        // With no digits after it the 'e' is left unread, so "2e+" is the number 2 with length 1.
        if (exponent > 0) n += 1 + sign + exponent;
    }
    return n;
}

// Pins the decimal point to '.', since strtod follows the program's locale and may expect a comma.
// Made once and kept; if newlocale fails it is null, and the caller falls back to plain strtod.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

}  // namespace

#if defined(__cpp_lib_to_chars)
std::optional<RealPrefix> readRealPrefixFromChars(std::string_view text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc()) return std::nullopt;
    return RealPrefix{value, static_cast<std::size_t>(end - text.data())};
}
#endif

std::optional<RealPrefix> readRealPrefixStrtod(std::string_view text) {
    std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    double special = 0;
    // Tried first because decimalLength knows only digits. For "-inf", sign is 1 and n is 3, so
    // the length is 4.
    if (std::size_t n = specialLength(text, sign, special)) {
        return RealPrefix{sign ? -special : special, sign + n};
    }
    std::size_t n = decimalLength(text, sign);
    if (n == 0) return std::nullopt;
    // strtod would also take spaces, '+' and hexadecimal: it only ever sees the number scanned above.
    const std::string number(text.substr(0, sign + n));
    // strtod leaves errno alone on success, so an old ERANGE could get a good zero refused below.
    errno = 0;
    const double value =
        cLocale() ? strtod_l(number.c_str(), nullptr, cLocale()) : std::strtod(number.c_str(), nullptr);
    // A subnormal result also sets ERANGE; from_chars keeps those and refuses only what became
    // zero or infinite.
    if (errno == ERANGE && (value == 0 || std::isinf(value))) return std::nullopt;
    return RealPrefix{value, sign + n};
}

std::optional<RealPrefix> readRealPrefix(std::string_view text) {
#if defined(__cpp_lib_to_chars)
    return readRealPrefixFromChars(text);
#else
    return readRealPrefixStrtod(text);
#endif
}

std::optional<double> readReal(std::string_view text) {
    auto number = readRealPrefix(text);
    // "12px" yields a length of 2 against a size of 4 and is refused.
    if (!number || number->length != text.size()) return std::nullopt;
    return number->value;
}

}  // namespace kite
