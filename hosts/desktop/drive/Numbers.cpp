/*
 * Both parsers rest on std::from_chars, which ignores the locale and skips no blanks, so " 3" and
 * "3x" give nullopt.
 */
#include "hosts/desktop/drive/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace host {

namespace {
// from_chars takes no leading '+'; people write "+3", so allow it.
std::string_view withoutPlus(std::string_view text) {
    // The plus stays in front of a minus, so "+-3" fails rather than being read as -3.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}
}  // namespace

std::optional<long long> parseWholeNumber(std::string_view text) {
    text = withoutPlus(text);
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<double> parseDecimal(std::string_view text) {
    text = withoutPlus(text);
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars accepts "inf" and "nan" as doubles, hence the isfinite test.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string formatNumber(double value) {
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as "0.3".
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

}  // namespace host
