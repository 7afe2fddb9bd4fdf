/*
 * Turns JSON manifest text into a checked Manifest, and a Manifest into the shorter JSON that
 * lists the pack's files and picture sizes. A Reader fills in the structs and stops at the first
 * problem; it shares one error string with the parser, which must start empty and keeps its first
 * message. Optional keys that are left out keep the value their target already had. Once the
 * sections are read, the names are checked together, because a clash can lie between two sections.
 */
#include "tools/contentgen/Manifest.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace contentgen {
namespace {

using nlohmann::json;

// Largest picture side the packer and the engine accept.
constexpr int kMaxSide = 4096;

// The methods return true when the value is good or may be missing, and false once error is set,
// so calls can be chained with && and || and stop at the first failure.
struct Reader {
    std::string& error;

    // Keeps the first message, so the precise one from an inner call survives the general one a
    // caller adds afterwards. Returning false lets callers write return fail(...).
    bool fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }

    bool string(const json& j, const char* key, std::string& out, const std::string& where, bool required) {
        auto it = j.find(key);
        // A missing key is fine when optional and leaves out untouched; when required, fail
        // supplies both the message and the false.
        if (it == j.end()) return !required || fail(where, std::string("needs \"") + key + "\"");
        if (!it->is_string()) return fail(where, std::string("\"") + key + "\" must be a string");
        out = it->get<std::string>();
        return true;
    }

    bool integer(const json& j, const char* key, int& out, const std::string& where, bool required, int lo,
                 int hi) {
        auto it = j.find(key);
        if (it == j.end()) return !required || fail(where, std::string("needs \"") + key + "\"");
        // Tests the JSON type, not the value, so 5.0 is refused although it is whole.
        if (!it->is_number_integer()) return fail(where, std::string("\"") + key + "\" must be an integer");
        // Read wide and narrowed after the range check; 4294967297 cut to an int first would look
        // like 1 and pass.
        long long v = it->get<long long>();
        if (v < lo || v > hi)
            return fail(where, std::string("\"") + key + "\" must lie in " + std::to_string(lo) + ".." +
                                   std::to_string(hi));
        out = static_cast<int>(v);
        return true;
    }

    // Has no required flag: a missing key succeeds and keeps the default. Whole numbers are
    // accepted too, and both limits are inclusive.
    bool number(const json& j, const char* key, double& out, const std::string& where, double lo, double hi) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_number()) return fail(where, std::string("\"") + key + "\" must be a number");
        double v = it->get<double>();
        if (v < lo || v > hi) return fail(where, std::string("\"") + key + "\" is out of range");
        out = v;
        return true;
    }

    bool colour(const json& j, Colour& out, const std::string& where) {
        std::string s;
        if (!string(j, "colour", s, where, false)) return false;
        // Missing and empty both end here and leave the colour as it was.
        if (s.empty()) return true;
        if (s.size() != 7 || s[0] != '#' ||
            s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            return fail(where, "\"colour\" must look like #rrggbb");
        // The checks above leave exactly six hex digits, so stoul cannot throw. For #ff8000 the
        // shifts give ff, then ff80 cut to 80, then 00.
        unsigned long v = std::stoul(s.substr(1), nullptr, 16);
        out = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
        return true;
    }

    // Checks each value by itself; whether the part fits inside its picture is checked in picture,
    // which knows that size. The type name is not compared with any list here.
    bool part(const json& j, Part& p, const std::string& where) {
        if (!j.is_object()) return fail(where, "a part must be an object");
        return string(j, "type", p.type, where, true) && string(j, "text", p.text, where, false) &&
               string(j, "align", p.align, where, false) && integer(j, "x", p.x, where, true, 0, kMaxSide) &&
               integer(j, "y", p.y, where, true, 0, kMaxSide) &&
               integer(j, "width", p.width, where, true, 1, kMaxSide) &&
               integer(j, "height", p.height, where, true, 1, kMaxSide) && colour(j, p.colour, where);
    }

    bool picture(const json& j, Picture& p, const std::string& where) {
        if (!j.is_object()) return fail(where, "every picture must be an object");
        // Read ahead of the other keys so that their error messages can name the picture.
        if (!string(j, "name", p.name, where, true)) return false;
        std::string at = where + " " + p.name;
        if (!integer(j, "width", p.width, at, true, 1, kMaxSide) ||
            !integer(j, "height", p.height, at, true, 1, kMaxSide) || !string(j, "kind", p.kind, at, true) ||
            !string(j, "shape", p.shape, at, false) || !string(j, "caption", p.caption, at, false) ||
            !string(j, "align", p.align, at, false) || !integer(j, "phase", p.phase, at, false, 0, 1000) ||
            !colour(j, p.colour, at))
            return false;
        if (auto it = j.find("parts"); it != j.end()) {
            if (!it->is_array()) return fail(at, "\"parts\" must be an array");
            for (const json& pj : *it) {
                Part part;
                // The local variable hides the method of the same name, hence this->.
                if (!this->part(pj, part, at)) return false;
                // Touching the edge is allowed: in a picture 100 wide, x 80 with width 20 passes
                // and x 81 fails. Both terms are at most kMaxSide, so the sum cannot overflow.
                if (part.x + part.width > p.width || part.y + part.height > p.height)
                    return fail(at, "a part reaches outside the picture");
                p.parts.push_back(std::move(part));
            }
        }
        return true;
    }

    // All keys are optional here, so an empty recipe leaves the EffectRecipe defaults in place.
    bool effect(const json& j, EffectRecipe& r, const std::string& where) {
        if (!string(j, "wave", r.wave, where, false) || !number(j, "from", r.from, where, 20, 11000) ||
            !number(j, "to", r.to, where, 20, 11000) || !number(j, "seconds", r.seconds, where, 0.05, 2.0) ||
            !number(j, "gain", r.gain, where, 0.0, 0.5) || !number(j, "vibrato", r.vibrato, where, 0, 40))
            return false;
        static const std::set<std::string> waves = {"sine", "square", "triangle", "saw", "noise"};
        // Runs whether or not the key was given, so the default wave has to be in the set as well.
        if (!waves.count(r.wave)) return fail(where, "unknown wave \"" + r.wave + "\"");
        if (auto it = j.find("notes"); it != j.end()) {
            if (!it->is_array()) return fail(where, "\"notes\" must be an array of semitones");
            for (const json& n : *it) {
                if (!n.is_number_integer()) return fail(where, "\"notes\" must be an array of semitones");
                r.notes.push_back(n.get<int>());
            }
        }
        return true;
    }

    bool music(const json& j, MusicRecipe& r, const std::string& where) {
        int seed = 1;
        // The upper limit on seed keeps it within int, and the lower one makes the cast to
        // unsigned below keep its value. Without the key the seed is 1.
        if (!integer(j, "bpm", r.bpm, where, true, 40, 240) ||
            !integer(j, "bars", r.bars, where, true, 1, 64) ||
            !integer(j, "root", r.root, where, true, 24, 96) ||
            !integer(j, "seed", seed, where, false, 0, 1 << 30) ||
            !number(j, "gain", r.gain, where, 0.0, 0.5))
            return false;
        r.seed = static_cast<uint32_t>(seed);
        if (auto it = j.find("drive"); it != j.end()) {
            if (!it->is_boolean()) return fail(where, "\"drive\" must be true or false");
            r.drive = it->get<bool>();
        }
        auto it = j.find("chords");
        if (it == j.end() || !it->is_array() || it->empty())
            return fail(where, "needs \"chords\", one array of semitones per bar");
        for (const json& c : *it) {
            std::vector<int> chord;
            if (c.is_array())
                for (const json& n : c)
                    if (n.is_number_integer()) chord.push_back(n.get<int>());
            // Entries that are not integers were skipped above, so the lengths differ if there
            // were any: [0, 4, "x"] gives 2 against 3 and fails. A value that is not an array
            // leaves chord empty and fails too.
            if (chord.empty() || chord.size() != c.size())
                return fail(where, "every chord must be a non-empty array of semitones");
            r.chords.push_back(std::move(chord));
        }
        return true;
    }

    bool sound(const json& j, Sound& s) {
        if (!j.is_object()) return fail("sounds", "every sound must be an object");
        std::string kind;
        if (!string(j, "name", s.name, "sounds", true)) return false;
        std::string at = "sound " + s.name;
        if (!string(j, "kind", kind, at, true)) return false;
        if (kind != "effect" && kind != "music") return fail(at, "\"kind\" must be effect or music");
        s.music = kind == "music";
        // A missing recipe is read as an empty object. An effect can do with that, while music
        // then fails on its required bpm.
        json recipe = j.value("recipe", json::object());
        if (!recipe.is_object()) return fail(at, "\"recipe\" must be an object");
        return s.music ? music(recipe, s.tune, at) : effect(recipe, s.effect, at);
    }
};

}  // namespace

// Includes atlas frames, which are not files of their own, because they share one set of names
// with the other pictures. Fonts are left out, so the name checks in parseManifest do not cover
// them.
std::vector<std::string> Manifest::allNames() const {
    std::vector<std::string> names;
    for (const Atlas& a : atlases) {
        names.push_back(a.plist);
        names.push_back(a.texture);
        for (const Picture& f : a.frames) names.push_back(f.name);
    }
    for (const Picture& p : images) names.push_back(p.name);
    for (const DigitStrip& d : digits) names.push_back(d.name);
    for (const Sound& s : sounds) names.push_back(s.name);
    return names;
}

std::optional<Manifest> parseManifest(const std::string& text, std::string& error) {
    // Must come first: Reader keeps an older message, and the check after the sections takes any
    // text in error as a failure.
    error.clear();
    // With exceptions turned off, bad syntax comes back as a discarded value, which is tested
    // next.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "the manifest is not a JSON object";
        return std::nullopt;
    }
    Reader r{error};
    auto bad = [&r](const std::string& where, const std::string& what) -> std::optional<Manifest> {
        r.fail(where, what);
        return std::nullopt;
    };
    Manifest m;
    // Null means either that the section is missing, which is allowed, or that it is not an array.
    // The second case sets error and parsing goes on until the check after the last section. The
    // pointer refers into root.
    auto list = [&](const char* key) -> const json* {
        auto it = root.find(key);
        if (it == root.end()) return nullptr;
        if (!it->is_array()) {
            r.fail(key, "must be an array");
            return nullptr;
        }
        return &*it;
    };

    if (const json* atlases = list("atlases")) {
        for (const json& aj : *atlases) {
            Atlas a;
            // If a string call has failed, its own message is already set and the text given to
            // bad is dropped.
            if (!aj.is_object() || !r.string(aj, "plist", a.plist, "atlases", true) ||
                !r.string(aj, "texture", a.texture, "atlas " + a.plist, true))
                return bad("atlases", "every atlas needs \"plist\" and \"texture\"");
            auto frames = aj.find("frames");
            if (frames == aj.end() || !frames->is_array() || frames->empty())
                return bad("atlas " + a.plist, "needs a non-empty \"frames\" array");
            for (const json& fj : *frames) {
                Picture p;
                if (!r.picture(fj, p, "atlas " + a.plist)) return std::nullopt;
                a.frames.push_back(std::move(p));
            }
            m.atlases.push_back(std::move(a));
        }
    }
    if (const json* images = list("images")) {
        for (const json& ij : *images) {
            Picture p;
            if (!r.picture(ij, p, "images")) return std::nullopt;
            m.images.push_back(std::move(p));
        }
    }
    if (const json* digits = list("digits")) {
        for (const json& dj : *digits) {
            DigitStrip d;
            // A strip is ten cells wide, so a cell may be at most 4096 / 10 = 409, which keeps the
            // whole strip at 4090 or less.
            if (!dj.is_object() || !r.string(dj, "name", d.name, "digits", true) ||
                !r.integer(dj, "cellWidth", d.cellWidth, "digit strip " + d.name, true, 1, kMaxSide / 10) ||
                !r.integer(dj, "height", d.height, "digit strip " + d.name, true, 1, kMaxSide) ||
                !r.colour(dj, d.colour, "digit strip " + d.name))
                return bad("digits", "every strip needs \"name\", \"cellWidth\" and \"height\"");
            m.digits.push_back(std::move(d));
        }
    }
    if (const json* sounds = list("sounds")) {
        for (const json& sj : *sounds) {
            Sound s;
            if (!r.sound(sj, s)) return std::nullopt;
            m.sounds.push_back(std::move(s));
        }
    }
    if (const json* fonts = list("fonts")) {
        for (const json& fj : *fonts) {
            // A slash is refused because packManifest makes a file name from the font name.
            if (!fj.is_string() || fj.get<std::string>().empty() ||
                fj.get<std::string>().find('/') != std::string::npos)
                return bad("fonts", "every font is a plain font name");
            m.fonts.push_back(fj.get<std::string>());
        }
    }
    // Catches the sections that list found were not arrays.
    if (!error.empty()) return std::nullopt;

    std::set<std::string> seen;
    for (const std::string& name : m.allNames()) {
        // The empty test has to come before front(). Two dots are refused anywhere in a name, so
        // "a..b" fails as well as "../a".
        if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
            return bad("names", "\"" + name + "\" is not a plain content name");
        // Uniqueness across sections matters because packManifest keys picture sizes by name, and
        // a second entry would replace the first.
        if (!seen.insert(name).second) return bad("names", "\"" + name + "\" is listed twice");
    }
    return m;
}

std::string packManifest(const Manifest& m) {
    // ordered_json keeps keys in the order they were added, so the output follows the order of the
    // manifest.
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    nlohmann::ordered_json pictures = nlohmann::ordered_json::object();
    auto picture = [&pictures](const std::string& name, int width, int height) {
        pictures[name] = {{"width", width}, {"height", height}};
    };
    for (const Atlas& a : m.atlases) {
        files.push_back(a.plist);
        files.push_back(a.texture);
        // Frames get a size but no entry in files, since their pixels are in the atlas texture.
        for (const Picture& f : a.frames) picture(f.name, f.width, f.height);
    }
    for (const Picture& p : m.images) {
        files.push_back(p.name);
        picture(p.name, p.width, p.height);
    }
    for (const DigitStrip& d : m.digits) {
        files.push_back(d.name);
        // The size listed is that of the whole strip, not of one cell: cells of 24 give a width of
        // 240.
        picture(d.name, d.cellWidth * 10, d.height);
    }
    for (const Sound& s : m.sounds) files.push_back(s.name);
    for (const std::string& font : m.fonts) files.push_back(Manifest::fontFile(font));
    const nlohmann::ordered_json doc = {{"version", 1}, {"files", files}, {"pictures", pictures}};
    return doc.dump(1) + "\n";
}

std::optional<Manifest> loadManifest(const std::string& path, std::string& error) {
    // Binary mode hands the bytes to the parser without newline translation. An empty file opens
    // fine and is then refused by parseManifest as not being a JSON object.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseManifest(text.str(), error);
}

}  // namespace contentgen
