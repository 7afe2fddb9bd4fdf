#pragma once
#include <cstdint>

// The ranges the host takes for numbers from flags and script lines. Anything outside is a typo or
// hostile input: a wait of 1e18 seconds would overflow the frame count and never end.
namespace host::limits {

constexpr double kMaxWaitSeconds = 3600;      // a script's wait and drag
constexpr double kMaxCoordinate = 10000;      // design points either side of the origin
constexpr double kMaxRunSeconds = 1'000'000;  // --seconds, about eleven days of game time
constexpr int64_t kMaxFrames = 60'000'000;    // --frames, the same at 60 frames a second
constexpr double kMinSpeed = 0.01, kMaxSpeed = 1000;
constexpr int kMaxAutoplayBattles = 10'000;

// Script files: a line longer than this, or a file bigger, is not a hand-written script.
constexpr size_t kMaxScriptLine = 4096;
constexpr uintmax_t kMaxScriptBytes = 8u << 20;

}  // namespace host::limits
