#pragma once
#include <cstdint>
#include <string>

namespace kite {

// Writes rows of packed RGB, top row first, as a PNG file. False, with why, when it cannot.
bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rgb, std::string& why);

}  // namespace kite
