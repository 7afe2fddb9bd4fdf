#pragma once
#include <cstddef>
#include <optional>
#include <string_view>
#include <version>

namespace kite {

// Real numbers read the same on every machine and in every locale, the way std::from_chars reads
// them: an optional '-', then decimal digits with an optional point and exponent, or "inf",
// "infinity", "nan", "nan(...)" in any case. No leading space, no '+', no hexadecimal. A number
// too large for a double, or a non-zero one so small it would read as zero, is refused.
struct RealPrefix {
    double value = 0;
    std::size_t length = 0;  // characters the number took
};

// The number at the start of text; nullopt when text does not start with one, or it is out of range.
std::optional<RealPrefix> readRealPrefix(std::string_view text);
// The whole of text as a number; nullopt when anything else is there.
std::optional<double> readReal(std::string_view text);

// The two ways readRealPrefix reads: std::from_chars where the C++ library has it for doubles
// (the browser's does not), and a scan of the same syntax with strtod in the "C" locale on a
// zero-terminated copy of just the number.
#if defined(__cpp_lib_to_chars)
std::optional<RealPrefix> readRealPrefixFromChars(std::string_view text);
#endif
std::optional<RealPrefix> readRealPrefixStrtod(std::string_view text);

}  // namespace kite
