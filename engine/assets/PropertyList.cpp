/*
 * Turns property-list XML into a tree of PlistValue and reads the brace strings that sheets use
 * for points and rectangles. An XML reader first builds an element tree; Converter then walks it
 * recursively from the single value under the plist element, and the first failure ends the whole
 * walk with its reason. The brace parsers stand apart from this: they take a plain string and run
 * a BraceScanner over it from left to right.
 */
#include "engine/assets/PropertyList.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/base/Numbers.h"

namespace kite {
namespace {

// Deeper nesting than any sheet or settings file needs; the cap keeps hostile files from
// exhausting the stack.
constexpr int kMaxDepth = 64;

// Holds the error of one conversion. Callers pass nullopt up without calling fail() again, so the
// reason that survives is that of the innermost bad element.
class Converter {
  public:
    std::string error;

    std::optional<PlistValue> value(const XmlElement& e, int depth) {
        // The top value has depth 1 and each array item or dict value adds one, so 64 nested
        // levels pass and the 65th is refused before its children are visited.
        if (depth > kMaxDepth) return fail(e, "nesting deeper than 64 levels");
        const std::string& tag = e.name;
        PlistValue v;
        bool textless = tag == "dict" || tag == "array" || tag == "true" || tag == "false";
        // Indentation between children is let through; other characters would be lost without
        // notice, so they are an error.
        if (textless && !trim(e.text).empty()) return fail(e, "text inside <" + tag + ">");
        if (tag == "dict") {
            auto d = dict(e, depth);
            if (!d) return std::nullopt;
            v.value = std::move(*d);
        } else if (tag == "array") {
            PlistValue::Array a;
            for (const XmlElement& c : e.children) {
                auto item = value(c, depth + 1);
                if (!item) return std::nullopt;
                a.push_back(std::move(*item));
            }
            v.value = std::move(a);
        } else if (tag == "string" || tag == "data" || tag == "date") {
            // Kept untrimmed, and data stays in its encoded text form.
            auto s = text(e);
            if (!s) return std::nullopt;
            v.value = std::move(*s);
        } else if (tag == "integer") {
            auto s = text(e);
            if (!s) return std::nullopt;
            long long n = 0;
            std::string_view t = trim(*s);
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
            // from_chars() stops at the first character it cannot use, so the end check refuses
            // 12x. Overflow is reported through ec, and a leading plus sign is refused too.
            if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return fail(e, "bad <integer>");
            v.value = n;
        } else if (tag == "real") {
            auto s = text(e);
            if (!s) return std::nullopt;
            std::optional<double> d = readReal(trim(*s));
            if (!d || !std::isfinite(*d)) return fail(e, "bad <real>");
            v.value = *d;
        } else if (tag == "true" || tag == "false") {
            if (!e.children.empty()) return fail(e, "<true/> and <false/> hold nothing");
            v.value = tag == "true";
        } else {
            return fail(e, "unknown element <" + tag + ">");
        }
        return v;
    }

  private:
    std::nullopt_t fail(const XmlElement& e, const std::string& why) {
        error = "line " + std::to_string(e.line) + ": " + why;
        return std::nullopt;
    }

    // Keys and values alternate: <key>name</key><value/>.
    std::optional<PlistValue::Dict> dict(const XmlElement& e, int depth) {
        PlistValue::Dict d;
        // Each pass takes two children: the ++k in the body moves from a key to its value, and the
        // loop's own moves on to the next key.
        for (auto k = e.children.begin(); k != e.children.end(); ++k) {
            if (k->name != "key") return fail(*k, "expected <key> in <dict>");
            auto key = text(*k);
            if (!key) return std::nullopt;
            if (++k == e.children.end()) return fail(e, "<key>" + *key + "</key> has no value");
            auto item = value(*k, depth + 1);
            if (!item) return std::nullopt;
            // A repeated key keeps its last value.
            d.insert_or_assign(std::move(*key), std::move(*item));
        }
        return d;
    }

    // The character data of a leaf element.
    std::optional<std::string> text(const XmlElement& e) {
        if (!e.children.empty()) return fail(e, "<" + e.name + "> holds markup");
        return e.text;
    }

    static std::string_view trim(std::string_view s) {
        constexpr const char* kSpace = " \t\r\n";
        size_t first = s.find_first_not_of(kSpace);
        // With nothing but white space there is no first position for the subtraction below to
        // use.
        if (first == std::string_view::npos) return {};
        return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
    }
};

// Reads the sheet notation "{a,b}" and "{{a,b},{c,d}}": spaces are allowed between the parts,
// nothing else is.
class BraceScanner {
  public:
    explicit BraceScanner(std::string_view s) : s_(s) {}

    // Steps over c only on a match, but leading spaces are consumed either way.
    bool expect(char c) {
        skipSpace();
        if (i_ >= s_.size() || s_[i_] != c) return false;
        ++i_;
        return true;
    }
    bool number(float& out) {
        skipSpace();
        auto n = readRealPrefix(s_.substr(i_));
        // Checked while still a double: 1e39 does not fit a float, and the language leaves such a
        // conversion undefined.
        if (!n || !std::isfinite(n->value) || std::abs(n->value) > std::numeric_limits<float>::max())
            return false;
        i_ += n->length;
        out = static_cast<float>(n->value);
        return true;
    }
    // Stops at the first mismatch, perhaps with a already written, so callers must ignore both
    // values on false.
    bool pair(float& a, float& b) {
        return expect('{') && number(a) && expect(',') && number(b) && expect('}');
    }
    // Lets callers refuse trailing characters, such as the x in {1,2}x.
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

// Booleans and numeric strings give nullopt. Integers beyond 2^53 may be rounded, as a double
// cannot hold them all.
std::optional<double> PlistValue::number() const {
    if (auto* n = std::get_if<long long>(&value)) return static_cast<double>(*n);
    if (auto* d = std::get_if<double>(&value)) return *d;
    return std::nullopt;
}

std::optional<bool> PlistValue::boolean() const {
    if (auto* b = std::get_if<bool>(&value)) return *b;
    return std::nullopt;
}

// nullptr stands both for a missing key and for a value that is not a dict. The pointer leads into
// this value's own map, so it must not outlive it.
const PlistValue* PlistValue::operator[](const std::string& key) const {
    const Dict* d = dict();
    if (!d) return nullptr;
    auto it = d->find(key);
    return it == d->end() ? nullptr : &it->second;
}

std::optional<PlistValue> parsePropertyList(std::string_view xml, std::string* error) {
    return parsePropertyList(xml, parseXmlTree, error);
}

std::optional<PlistValue> parsePropertyList(std::string_view xml, XmlTreeReader reader, std::string* error) {
    auto failed = [&](std::string why) -> std::optional<PlistValue> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (xml.empty()) return failed("empty file");
    std::string why;
    std::optional<XmlElement> doc = reader(xml, &why);
    // A reader that fails without giving a reason still leaves the caller a message.
    if (!doc) return failed(why.empty() ? "not XML" : std::move(why));
    // The reader's outermost element is unnamed, so plist is looked for as its first child.
    if (doc->children.empty() || doc->children.front().name != "plist")
        return failed("root element is not <plist>");
    const XmlElement& root = doc->children.front();
    if (root.children.empty()) return failed("<plist> is empty");
    if (root.children.size() > 1) return failed("<plist> holds more than one value");
    Converter c;
    auto v = c.value(root.children.front(), 1);
    if (!v) return failed(std::move(c.error));
    return v;
}

std::optional<Vec2> parsePlistPoint(std::string_view s) {
    BraceScanner in(s);
    Vec2 p;
    if (!in.pair(p.x, p.y) || !in.atEnd()) return std::nullopt;
    return p;
}

// For {{2,3},{40,50}} the origin is 2,3 and the size 40 by 50: the outer braces and middle comma
// are matched here, the inner ones by pair().
std::optional<Rect> parsePlistRect(std::string_view s) {
    BraceScanner in(s);
    Rect r;
    if (!in.expect('{') || !in.pair(r.origin.x, r.origin.y) || !in.expect(',') ||
        !in.pair(r.size.width, r.size.height) || !in.expect('}') || !in.atEnd()) {
        return std::nullopt;
    }
    return r;
}

}  // namespace kite
