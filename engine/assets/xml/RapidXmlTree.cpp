#include "engine/assets/xml/RapidXmlTree.h"

#include <csetjmp>
#include <cstring>
#include <memory>

// The browser build cannot catch exceptions: RapidXML reports through parse_error_handler below.
#define RAPIDXML_NO_EXCEPTIONS
#include <rapidxml.hpp>

namespace kite {
namespace {

// RapidXML only finds the structure; references are resolved here, as tinyxml2 resolves them.
// Document types are kept only to refuse those tinyxml2 would read differently.
constexpr int kParseFlags = rapidxml::parse_no_entity_translation | rapidxml::parse_validate_closing_tags |
                            rapidxml::parse_doctype_node;

// RapidXML descends once per open element with no limit of its own. Far more than any property
// list needs, and far less than a browser's stack holds.
constexpr int kMaxElementDepth = 256;

struct ParseFailure {
    const char* what = nullptr;
    const char* where = nullptr;
};

// Where parse_error_handler jumps back to, and what it reports: set only while parseOrFail runs.
thread_local std::jmp_buf* tRecovery = nullptr;
thread_local ParseFailure tFailure;

// The jump skips only RapidXML's parse functions, whose locals are plain pointers and integers
// (its nodes live in the document's pool, which the caller owns and frees), and this frame holds
// nothing with a destructor: no destructor is skipped.
bool parseOrFail(rapidxml::xml_document<>& doc, char* text, ParseFailure& failure) {
    std::jmp_buf recovery;
    tRecovery = &recovery;
    if (setjmp(recovery) != 0) {
        tRecovery = nullptr;
        failure = tFailure;
        return false;
    }
    doc.parse<kParseFlags>(text);
    tRecovery = nullptr;
    return true;
}

// A tag's end: its '>', past quoted attribute values; nullptr when the text ends first.
const char* tagEnd(const char* p) {
    while (*p && *p != '>') {
        if ((*p == '"' || *p == '\'') && !(p = std::strchr(p + 1, *p))) return nullptr;
        ++p;
    }
    return *p ? p : nullptr;
}

const char* pastMarker(const char* p, const char* marker) {
    p = std::strstr(p, marker);
    return p ? p + std::strlen(marker) : nullptr;
}

// "<!DOCTYPE ...>" with its internal subset in brackets, as RapidXML skips it.
const char* doctypeEnd(const char* p) {
    while (*p && *p != '>') {
        if (*p++ != '[') continue;
        for (int depth = 1; depth > 0; ++p) {
            if (!*p) return nullptr;
            depth += *p == '[' ? 1 : *p == ']' ? -1 : 0;
        }
    }
    return *p ? p : nullptr;
}

bool isRapidSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Counts open elements the way RapidXML will read the text, so a file nested past the cap is refused
// before RapidXML recurses into it. Wherever the scan loses its way RapidXML stops with an error
// of its own at that point, so stopping the count there is safe.
bool nestingWithinCap(const char* p) {
    int depth = 0;
    while (p && (p = std::strchr(p, '<'))) {
        ++p;
        if (*p == '/') {
            if (--depth < 0) return true;
        } else if (*p == '?') {
            // "<?xml " in any case starts a declaration, whose quoted values may hold "?>".
            bool declaration =
                (p[1] | 0x20) == 'x' && (p[2] | 0x20) == 'm' && (p[3] | 0x20) == 'l' && isRapidSpace(p[4]);
            p = declaration ? tagEnd(p) : pastMarker(p, "?>");
        } else if (std::strncmp(p, "!--", 3) == 0) {
            p = pastMarker(p + 3, "-->");
        } else if (std::strncmp(p, "![CDATA[", 8) == 0) {
            p = pastMarker(p + 8, "]]>");
        } else if (std::strncmp(p, "!DOCTYPE", 8) == 0 && isRapidSpace(p[8])) {
            p = doctypeEnd(p + 9);
        } else if (*p == '!') {
            p = std::strchr(p, '>');
        } else if ((p = tagEnd(p)) && p[-1] != '/' && ++depth > kMaxElementDepth) {
            return false;
        }
    }
    return true;
}

// Line numbers from offsets into the text, for offsets visited mostly in order.
class Lines {
  public:
    explicit Lines(std::string_view text) : text_(text) {}
    int at(std::size_t offset) {
        if (offset < offset_) offset_ = 0, line_ = 1;
        for (; offset_ < offset && offset_ < text_.size(); ++offset_) line_ += text_[offset_] == '\n';
        return line_;
    }

  private:
    std::string_view text_;
    std::size_t offset_ = 0;
    int line_ = 1;
};

void appendUtf8(std::string& out, unsigned code) {
    constexpr unsigned char kLead[] = {0x00, 0xC0, 0xE0, 0xF0};
    int extra = code < 0x80 ? 0 : code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
    out += static_cast<char>(kLead[extra] | code >> (6 * extra));
    for (int i = extra - 1; i >= 0; --i) out += static_cast<char>(0x80 | (code >> (6 * i) & 0x3F));
}

// "&#65;" or "&#x41;" from the '&'; the code point and the reference's length, or 0 length when it
// is not one. Only code points XML allows in text are taken.
std::size_t characterReference(std::string_view s, unsigned& code) {
    bool hex = s.size() > 2 && s[2] == 'x';
    std::size_t i = hex ? 3 : 2, first = i;
    code = 0;
    for (; i < s.size() && s[i] != ';'; ++i) {
        char c = s[i];
        int digit = c >= '0' && c <= '9'          ? c - '0'
                    : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                  : -1;
        if (digit < 0) return 0;
        code = code * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        if (code > 0x10FFFF) return 0;
    }
    if (i == s.size() || i == first || code == 0 || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return i + 1;
}

struct Entity {
    std::string_view name;  // with its ';'
    char value;
};
constexpr Entity kEntities[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};

class TreeBuilder {
  public:
    TreeBuilder(std::string_view xml, const char* base, const rapidxml::xml_node<>& root)
        : lines_(xml), base_(base), root_(&root) {}
    std::string error;

    // Recursion as deep as the nesting cap allows.
    bool element(const rapidxml::xml_node<>& node, XmlElement& out) {
        for (const rapidxml::xml_node<>* n = node.first_node(); n; n = n->next_sibling()) {
            std::string_view value(n->value(), n->value_size());
            if (n->type() == rapidxml::node_element) {
                std::string_view name(n->name(), n->name_size());
                if (!isName(name)) return fail(n->name(), "bad element name");
                XmlElement& child = out.children.emplace_back();
                child.name = name;
                child.line = lineOf(n->name());
                if (!element(*n, child)) return false;
            } else if (n->type() == rapidxml::node_doctype) {
                // tinyxml2 ends a document type at its first '>', inside an internal subset too.
                if (&node != root_ || value.find('[') != std::string_view::npos) {
                    return fail(n->value(), "a document type only in the prolog, without an internal subset");
                }
            } else if (n->type() == rapidxml::node_cdata) {
                appendText(out.text, value, false);
            } else if (n->type() == rapidxml::node_data && !whiteSpaceOnly(value) &&
                       !appendText(out.text, value, true)) {
                return false;
            }
        }
        return true;
    }

    int lineOf(const char* p) { return lines_.at(static_cast<std::size_t>(p - base_)); }

  private:
    bool fail(const char* where, const char* why) {
        error = "line " + std::to_string(lineOf(where)) + ": " + why;
        return false;
    }

    // RapidXML takes any run of characters up to a space, '/', '>' or '?' as a name; tinyxml2 takes
    // XML's names (bytes past ASCII pass as letters) and skips \v or \f before one.
    static bool isName(std::string_view s) {
        auto letter = [](unsigned char c) {
            return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_' || c == ':' || c >= 0x80;
        };
        for (std::size_t i = 0; i < s.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (!letter(c) && (i == 0 || !((c >= '0' && c <= '9') || c == '.' || c == '-'))) return false;
        }
        return !s.empty();
    }

    // tinyxml2 drops these runs too; it counts \v and \f as white space.
    static bool whiteSpaceOnly(std::string_view s) {
        return s.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
    }

    // "\r\n", "\n\r" and a lone "\r" each become "\n"; returns the characters taken at s[i].
    static std::size_t lineEnd(std::string_view s, std::size_t i) {
        char other = s[i] == '\r' ? '\n' : '\r';
        return i + 1 < s.size() && s[i + 1] == other ? 2 : 1;
    }

    // Character data, with its references resolved unless it is CDATA. A '&' that starts none is
    // refused: XML allows no bare '&', and what tinyxml2 makes of one depends on what came before it.
    bool appendText(std::string& out, std::string_view s, bool references) {
        for (std::size_t i = 0; i < s.size();) {
            if (s[i] == '\r' || s[i] == '\n') {
                out += '\n';
                i += lineEnd(s, i);
                continue;
            }
            if (s[i] != '&' || !references) {
                out += s[i++];
                continue;
            }
            std::string_view rest = s.substr(i);
            std::size_t taken = 0;
            if (rest.size() > 1 && rest[1] == '#') {
                unsigned code = 0;
                if ((taken = characterReference(rest, code))) appendUtf8(out, code);
            } else {
                for (const Entity& e : kEntities) {
                    if (rest.substr(1, e.name.size()) == e.name) {
                        out += e.value;
                        taken = 1 + e.name.size();
                        break;
                    }
                }
            }
            if (!taken) return fail(s.data() + i, "'&' starts no known reference");
            i += taken;
        }
        return true;
    }

    Lines lines_;
    const char* base_;
    const rapidxml::xml_node<>* root_;
};

}  // namespace

std::optional<XmlElement> parseXmlTreeRapidXml(std::string_view xml, std::string* error) {
    auto failed = [&](std::string why) -> std::optional<XmlElement> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // RapidXML parses in place and stops at the first zero, as tinyxml2 does.
    std::string text(xml);
    if (!nestingWithinCap(text.c_str())) {
        return failed("nesting deeper than " + std::to_string(kMaxElementDepth) + " elements");
    }
    auto doc = std::make_unique<rapidxml::xml_document<>>();  // its first pool is too big for a stack
    ParseFailure failure;
    TreeBuilder builder(xml, text.data(), *doc);
    if (!parseOrFail(*doc, text.data(), failure)) {
        std::string where =
            failure.where ? "line " + std::to_string(builder.lineOf(failure.where)) + ": " : "";
        return failed(where + failure.what);
    }
    XmlElement root;
    if (!builder.element(*doc, root)) return failed(std::move(builder.error));
    return root;
}

}  // namespace kite

namespace rapidxml {

// RapidXML's report of a parse error: must not return, so it jumps back into parseOrFail.
void parse_error_handler(const char* what, void* where) {
    kite::tFailure = {what, static_cast<const char*>(where)};
    std::longjmp(*kite::tRecovery, 1);
}

}  // namespace rapidxml
