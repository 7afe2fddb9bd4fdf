#pragma once
#include <string>
#include <string_view>
#include <vector>

// Finds the content names that C++ source asks for: string literals ending in .png, .jpg, .plist
// or .wav, with printf patterns ("enemy%d_0.png", "%s%d.png") matched against the names a
// manifest offers.
namespace contentnames {

struct Literal {
    std::string text;  // adjacent literals joined, escapes resolved
    int line = 0;
};

// Every content-name literal in the source, comments and character literals skipped.
std::vector<Literal> contentLiterals(std::string_view source);

// True when some name fits the literal: a printf conversion stands for what it can print (%d a
// number, %02d at least two digits, %s any text …). Sounds are asked for by bare name and kept
// under "sound/", so a .wav literal also fits "sound/" + it.
bool isKnown(const std::string& literal, const std::vector<std::string>& names);

// "LINE: literal" for each literal of the source that no name fits.
std::vector<std::string> unknownNames(std::string_view source, const std::vector<std::string>& names);

}  // namespace contentnames
