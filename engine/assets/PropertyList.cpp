/*
 * Turns XML property-list text into a tree of PlistValue, and reads the brace strings sprite
 * sheets use for points and rectangles. parsePropertyList has tinyxml2 build the document, checks
 * the plist wrapper and hands its single value to a Converter, which recurses through dicts and
 * arrays. A failure inside the tree leaves one message in the converter and travels up as nullopt,
 * so the caller gets a whole tree or none. The point and rectangle parsers stand apart and run a
 * BraceScanner over one string.
 */
#include "engine/assets/PropertyList.h"

#include <tinyxml2.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace kite {
namespace {

// Deeper nesting than any sheet or settings file needs; the cap keeps hostile files from
// exhausting the stack.
constexpr int kMaxDepth = 64;

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

// Serves one parse: value and dict call each other down the tree, and the first failure ends the
// walk.
class Converter {
  public:
    // Written by fail alone, so it means something only after value has returned nullopt.
    std::string error;

    // depth counts the element itself: the top value arrives with 1 and each dict or array adds 1,
    // so level 64 passes and level 65 is refused before going deeper.
    std::optional<PlistValue> value(const XMLElement& e, int depth) {
        if (depth > kMaxDepth) return fail(e, "nesting deeper than 64 levels");
        std::string_view tag = e.Name();
        PlistValue v;
        bool textless = tag == "dict" || tag == "array" || tag == "true" || tag == "false";
        if (textless && strayText(e)) return fail(e, "text inside <" + std::string(tag) + ">");
        if (tag == "dict") {
            // Takes the depth unchanged, since dict adds the 1 for its values itself.
            auto d = dict(e, depth);
            if (!d) return std::nullopt;
            v.value = std::move(*d);
        } else if (tag == "array") {
            PlistValue::Array a;
            for (const XMLElement* c = e.FirstChildElement(); c; c = c->NextSiblingElement()) {
                auto item = value(*c, depth + 1);
                if (!item) return std::nullopt;
                a.push_back(std::move(*item));
            }
            v.value = std::move(a);
        } else if (tag == "string" || tag == "data" || tag == "date") {
            auto s = text(e);
            if (!s) return std::nullopt;
            v.value = std::move(*s);
        } else if (tag == "integer") {
            auto s = text(e);
            if (!s) return std::nullopt;
            long long n = 0;
            std::string_view t = trim(*s);
            // from_chars skips no whitespace, hence the trim, and stops quietly at the first
            // foreign character: "12px" yields 12 with end on the p, so end must also reach the
            // end of the text. A number too big for long long sets ec.
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
            if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return fail(e, "bad <integer>");
            v.value = n;
        } else if (tag == "real") {
            auto s = text(e);
            if (!s) return std::nullopt;
            double d = 0;
            std::string_view t = trim(*s);
            // from_chars also accepts "inf" and "nan" without an error, which is why isfinite is
            // tested as well.
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
            if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(d)) {
                return fail(e, "bad <real>");
            }
            v.value = d;
        } else if (tag == "true" || tag == "false") {
            // Text was already refused above, so child elements are all that is left to check.
            if (e.FirstChildElement()) return fail(e, "<true/> and <false/> hold nothing");
            v.value = tag == "true";
        } else {
            return fail(e, "unknown element <" + std::string(tag) + ">");
        }
        return v;
    }

  private:
    // Returning nullopt_t rather than an optional lets value, dict and text share this, though
    // their result types differ.
    std::nullopt_t fail(const XMLElement& e, const std::string& why) {
        error = "line " + std::to_string(e.GetLineNum()) + ": " + why;
        return std::nullopt;
    }

    // Keys and values alternate: <key>name</key><value/>.
    std::optional<PlistValue::Dict> dict(const XMLElement& e, int depth) {
        PlistValue::Dict d;
        // Each pass moves k twice: the body steps from the key to its value, then the loop header
        // steps on to the next key.
        for (const XMLElement* k = e.FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::string_view(k->Name()) != "key") return fail(*k, "expected <key> in <dict>");
            auto key = text(*k);
            if (!key) return std::nullopt;
            k = k->NextSiblingElement();
            // k is null here, so the message takes the line of the dict instead.
            if (!k) return fail(e, "<key>" + *key + "</key> has no value");
            auto item = value(*k, depth + 1);
            if (!item) return std::nullopt;
            // A repeated key replaces the earlier value, so the last one wins.
            d.insert_or_assign(std::move(*key), std::move(*item));
        }
        return d;
    }

    // The character data of a leaf element (entities and CDATA resolved, comments skipped).
    std::optional<std::string> text(const XMLElement& e) {
        std::string s;
        // ToText also matches CDATA but not comments, so text split by a comment is joined again.
        // An element without children gives an empty string, not a failure.
        for (const XMLNode* n = e.FirstChild(); n; n = n->NextSibling()) {
            if (n->ToElement()) return fail(e, "<" + std::string(e.Name()) + "> holds markup");
            if (n->ToText()) s += n->Value();
        }
        return s;
    }

    static bool strayText(const XMLElement& e) {
        for (const XMLNode* n = e.FirstChild(); n; n = n->NextSibling()) {
            if (n->ToText() && !trim(n->Value()).empty()) return true;
        }
        return false;
    }

    // The result is a view into the argument, so the caller's string must outlive it. For "  42\n"
    // first is 2 and the last kept index is 3, giving length 2; blank input gives an empty view.
    static std::string_view trim(std::string_view s) {
        constexpr const char* kSpace = " \t\r\n";
        size_t first = s.find_first_not_of(kSpace);
        if (first == std::string_view::npos) return {};
        return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
    }
};

// Reads the sheet notation "{a,b}" and "{{a,b},{c,d}}": spaces are allowed between the parts,
// nothing else is.
class BraceScanner {
  public:
    explicit BraceScanner(std::string_view s) : s_(s) {}

    // On a mismatch the character stays unread, though spaces before it are consumed.
    bool expect(char c) {
        skipSpace();
        if (i_ >= s_.size() || s_[i_] != c) return false;
        ++i_;
        return true;
    }
    bool number(float& out) {
        skipSpace();
        double d = 0;
        auto [end, ec] = std::from_chars(s_.data() + i_, s_.data() + s_.size(), d);
        // 1e39 fits a double but not a float, and converting it would be undefined, so the range
        // is checked before the cast. On failure out keeps its old value.
        if (ec != std::errc() || !std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) {
            return false;
        }
        i_ = static_cast<size_t>(end - s_.data());
        out = static_cast<float>(d);
        return true;
    }
    // The order of the && chain is the grammar. When a later part fails, a may already be written,
    // so the outputs count only if this returns true.
    bool pair(float& a, float& b) {
        return expect('{') && number(a) && expect(',') && number(b) && expect('}');
    }
    bool atEnd() {
        skipSpace();
        return i_ == s_.size();
    }

  private:
    void skipSpace() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    }
    std::string_view s_;
    size_t i_ = 0;
};

}  // namespace

// An integer is widened, so callers needn't care whether the file wrote 2 or 2.0; beyond 2^53 it
// may be rounded. Booleans and numeric strings give nullopt.
std::optional<double> PlistValue::number() const {
    if (auto* n = std::get_if<long long>(&value)) return static_cast<double>(*n);
    if (auto* d = std::get_if<double>(&value)) return *d;
    return std::nullopt;
}

std::optional<bool> PlistValue::boolean() const {
    if (auto* b = std::get_if<bool>(&value)) return *b;
    return std::nullopt;
}

// The pointer leads into this value's own map, so it must not outlive the value or that entry. A
// value that is not a dict gives nullptr too.
const PlistValue* PlistValue::operator[](const std::string& key) const {
    const Dict* d = dict();
    if (!d) return nullptr;
    auto it = d->find(key);
    return it == d->end() ? nullptr : &it->second;
}

std::optional<PlistValue> parsePropertyList(std::string_view xml, std::string* error) {
    auto failed = [&](std::string why) -> std::optional<PlistValue> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (xml.empty()) return failed("empty file");
    // The first argument turns entity processing on. The whitespace mode keeps blanks within
    // strings as written, which is why numbers are trimmed separately.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        const char* why = doc.ErrorStr();
        return failed(why ? why : "not XML");
    }
    const XMLElement* root = doc.RootElement();
    if (!root || std::string_view(root->Name()) != "plist") return failed("root element is not <plist>");
    const XMLElement* top = root->FirstChildElement();
    if (!top) return failed("<plist> is empty");
    if (top->NextSiblingElement()) return failed("<plist> holds more than one value");
    Converter c;
    // The tree holds its own copies of all strings, so it stays valid once doc is gone.
    auto v = c.value(*top, 1);
    if (!v) return failed(std::move(c.error));
    return v;
}

std::optional<Vec2> parsePlistPoint(std::string_view s) {
    BraceScanner in(s);
    Vec2 p;
    // Without atEnd, "{3,4}x" would pass as the point 3, 4.
    if (!in.pair(p.x, p.y) || !in.atEnd()) return std::nullopt;
    return p;
}

std::optional<Rect> parsePlistRect(std::string_view s) {
    BraceScanner in(s);
    Rect r;
    // "{{2,3},{10,20}}" is read as the outer brace, origin 2, 3, a comma, size 10, 20 and the
    // closing brace. Negative sizes are accepted.
    if (!in.expect('{') || !in.pair(r.origin.x, r.origin.y) || !in.expect(',') ||
        !in.pair(r.size.width, r.size.height) || !in.expect('}') || !in.atEnd()) {
        return std::nullopt;
    }
    return r;
}

}  // namespace kite
