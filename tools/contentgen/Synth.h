#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/contentgen/Manifest.h"

namespace contentgen {

constexpr int kSampleRate = 22050;

// Short effects: one voice swept from one pitch to another, optionally stepped through notes,
// faded in and out so it never clicks, peaking no louder than the recipe's gain.
std::vector<int16_t> synthEffect(const EffectRecipe& recipe, uint32_t seed);
// A gentle music loop: chords, bass and a melody drawn from the chords; notes that ring past the
// end wrap round to the start, so the loop joins without a seam.
std::vector<int16_t> synthMusic(const MusicRecipe& recipe);

// A 16-bit mono PCM WAV file.
std::string wavFile(const std::vector<int16_t>& samples);

// FNV-1a, for seeding a sound from its name.
uint32_t nameSeed(const std::string& name);

}  // namespace contentgen
