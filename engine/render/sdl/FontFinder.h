#pragma once
#include <string>
#include <vector>

namespace kite {

// The game names its fonts ("Courier-Bold"); these map them to font files that Debian's font
// packages install: a bold monospaced Latin face first, then a face that covers CJK.
// Returns the existing files in fallback order; empty when none is installed.
std::vector<std::string> findFontFiles(const std::string& fontName);

}  // namespace kite
