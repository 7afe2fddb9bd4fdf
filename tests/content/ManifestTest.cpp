// The manifest reader keeps bad entries out of the pack, naming what is wrong.
#include <gtest/gtest.h>

#include "tools/contentgen/Manifest.h"

namespace {

// One manifest and the outcome expected of it. The strings are literals, so the pointers stay
// valid for the whole run.
struct Case {
    const char* what;
    const char* json;
    const char* error;  // part of the message; empty when the manifest is good
};

// Holds no state of its own; it only ties the test below to the table of cases.
class ManifestCheck : public ::testing::TestWithParam<Case> {};

TEST_P(ManifestCheck, AcceptsGoodEntriesAndNamesTheBadOnes) {
    std::string error;
    std::optional<contentgen::Manifest> m = contentgen::parseManifest(GetParam().json, error);
    // A first character of 0 means the expected message is empty, which marks a manifest that must
    // be accepted.
    if (*GetParam().error == 0) {
        EXPECT_TRUE(m) << GetParam().what << ": " << error;
    } else {
        EXPECT_FALSE(m) << GetParam().what;
        // Only a part of the message has to match, so its wording can change around that part.
        // Checking it shows the entry was refused for the expected reason and not for some other
        // mistake in the JSON.
        EXPECT_NE(error.find(GetParam().error), std::string::npos)
            << GetParam().what << ": got \"" << error << "\"";
    }
}

// Wraps one frame, already named x.png, in an otherwise complete manifest. The pieces are joined
// as adjacent string literals, so extra must itself be a literal: the frame's remaining fields,
// without a leading or trailing comma.
#define FRAME(extra) \
    R"({"atlases": [{"plist": "a.plist", "texture": "a.png", "frames": [{"name": "x.png", )" extra "}]}]}"

// Each bad case breaks one rule and leaves the rest valid. Sizes are tried on both sides of
// 1..4096, with 0 and 5000. The part outside its picture starts at x 5 and is 8 wide, so it ends
// at 13 in a picture 10 wide. Names are tried twice within the images, and once across a frame and
// an image, since both share one set of names. A new rule in the reader needs its own case here.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestCheck,
    ::testing::Values(
        Case{"a good frame", FRAME(R"("width": 10, "height": 20, "kind": "icon", "colour": "#a0b0c0")"), ""},
        Case{"no width", FRAME(R"("height": 20, "kind": "icon")"), "x.png: needs \"width\""},
        Case{"a zero size", FRAME(R"("width": 0, "height": 20, "kind": "icon")"),
             "\"width\" must lie in 1..4096"},
        Case{"too wide for a texture", FRAME(R"("width": 5000, "height": 20, "kind": "icon")"), "x.png"},
        Case{"a fractional size", FRAME(R"("width": 10.5, "height": 20, "kind": "icon")"),
             "must be an integer"},
        Case{"a bad colour", FRAME(R"("width": 10, "height": 20, "kind": "icon", "colour": "red")"),
             "#rrggbb"},
        Case{
            "a part outside its picture",
            FRAME(
                R"("width": 10, "height": 20, "kind": "panel", "parts": [{"type": "coin", "x": 5, "y": 0, "width": 8, "height": 8}])"),
            "outside the picture"},
        Case{"the same name twice",
             R"({"images": [{"name": "a.png", "width": 1, "height": 1, "kind": "icon"},
                            {"name": "a.png", "width": 2, "height": 2, "kind": "icon"}]})",
             "\"a.png\" is listed twice"},
        Case{
            "a frame named like a separate image",
            R"({"atlases": [{"plist": "s.plist", "texture": "s.png", "frames": [{"name": "b.png", "width": 1, "height": 1, "kind": "icon"}]}],
                 "images": [{"name": "b.png", "width": 1, "height": 1, "kind": "icon"}]})",
            "\"b.png\" is listed twice"},
        Case{"a name climbing out of the pack",
             R"({"images": [{"name": "../b.png", "width": 1, "height": 1, "kind": "icon"}]})",
             "not a plain content name"},
        Case{"an atlas without frames",
             R"({"atlases": [{"plist": "s.plist", "texture": "s.png", "frames": []}]})", "non-empty"},
        Case{"a digit strip", R"({"digits": [{"name": "n.png", "cellWidth": 20, "height": 30}]})", ""},
        Case{"a sound of no known kind", R"({"sounds": [{"name": "sound/a.wav", "kind": "song"}]})",
             "effect or music"},
        Case{"an unknown wave",
             R"({"sounds": [{"name": "sound/a.wav", "kind": "effect", "recipe": {"wave": "organ"}}]})",
             "unknown wave"},
        Case{"an effect too loud",
             R"({"sounds": [{"name": "sound/a.wav", "kind": "effect", "recipe": {"gain": 0.9}}]})",
             "\"gain\" is out of range"},
        Case{
            "music without chords",
            R"({"sounds": [{"name": "sound/m.wav", "kind": "music", "recipe": {"bpm": 90, "bars": 4, "root": 57}}]})",
            "needs \"chords\""},
        Case{"not JSON", "{\"atlases\": [", "not a JSON object"}));

}  // namespace
