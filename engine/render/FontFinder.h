#pragma once
#include <string>
#include <vector>

namespace kite {

class ContentFiles;

// The game names its fonts ("Courier-Bold"); the content pack decides which face a name is, with a
// file of that name in its fonts folder ("fonts/Courier-Bold.otf" or ".ttf"). The path of the
// pack's file, or empty when the pack has none.
std::string packFontFile(const ContentFiles& files, const std::string& fontName);

// The font files for a name, in fallback order: the pack's file first (when not empty), then the
// files Debian's font packages install: a bold monospaced Latin face, a sans face, a face that covers
// CJK. Only files that exist; empty when none is installed.
std::vector<std::string> findFontFiles(const std::string& fontName, const std::string& packFile = {});

}  // namespace kite
