#pragma once
#include <cstdint>

// The ranges the host takes for numbers from flags. Anything outside is a typo or hostile input:
// --seconds 1e18 would overflow the frame count and never end. A script's own ranges are with the
// scripts (drive/ScriptLimits.h).
namespace host::limits {

constexpr double kMaxRunSeconds = 1'000'000;  // --seconds, about eleven days of game time
constexpr int64_t kMaxFrames = 60'000'000;    // --frames, the same at 60 frames a second
constexpr double kMinSpeed = 0.01, kMaxSpeed = 1000;
constexpr int kMaxAutoplayBattles = 10'000;

}  // namespace host::limits
