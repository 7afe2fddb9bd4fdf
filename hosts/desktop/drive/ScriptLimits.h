#pragma once
#include <cstddef>
#include <cstdint>

// The ranges an input script's numbers and lines are taken in. Anything outside is a typo or
// hostile input: a wait of 1e18 seconds would overflow the frame count and never end.
namespace host::limits {

constexpr double kMaxWaitSeconds = 3600;  // a script's wait and drag
constexpr double kMaxCoordinate = 10000;  // design points either side of the origin

// Script files: a line longer than this, or a file bigger, is not a hand-written script.
constexpr size_t kMaxScriptLine = 4096;
constexpr uintmax_t kMaxScriptBytes = 8u << 20;

}  // namespace host::limits
