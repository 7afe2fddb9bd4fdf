#pragma once
#include <string>
#include <vector>

namespace contentgen {

// One face in a font file (a collection holds several; index picks one).
struct FaceFile {
    std::string path;
    long index = 0;
};

// The faces the pack's words are drawn in, in fallback order: a bold proportional display face for
// Latin text, then bold CJK faces for the characters it lacks. Empty, with error saying which
// package to install, when the display face or every CJK face is missing; the pack only ever comes
// out in these faces, so every build draws the same bytes.
std::vector<FaceFile> findCaptionFaces(std::string& error);

}  // namespace contentgen
