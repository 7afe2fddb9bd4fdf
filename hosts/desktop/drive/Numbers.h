#pragma once
#include <optional>
#include <string>
#include <string_view>

// Strict number reading for flags and script lines: the whole text must be the number.
namespace host {

std::optional<long long> parseWholeNumber(std::string_view text);
// A finite decimal number ("0.5", "-3", "2e1"); no NaN or infinity.
std::optional<double> parseDecimal(std::string_view text);
// A number as messages show it: "3600", "0.01", "-10000".
std::string formatNumber(double value);

}  // namespace host
