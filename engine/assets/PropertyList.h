#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/assets/XmlTree.h"
#include "engine/base/Geometry.h"

namespace kite {

// A parsed XML property list: dict, array, string, integer, real, true/false (data and date are
// read as strings).
struct PlistValue {
    using Dict = std::map<std::string, PlistValue>;
    using Array = std::vector<PlistValue>;
    std::variant<std::monostate, std::string, long long, double, bool, Array, Dict> value;

    const Dict* dict() const { return std::get_if<Dict>(&value); }
    const Array* array() const { return std::get_if<Array>(&value); }
    const std::string* string() const { return std::get_if<std::string>(&value); }
    std::optional<double> number() const;
    std::optional<bool> boolean() const;
    // Member of a dict, or nullptr.
    const PlistValue* operator[](const std::string& key) const;
    bool operator==(const PlistValue&) const = default;
};

// Parses an XML property list. On failure returns nullopt and sets error to a short reason.
std::optional<PlistValue> parsePropertyList(std::string_view xml, std::string* error = nullptr);
// The same with the given XML reader in place of the build's.
std::optional<PlistValue> parsePropertyList(std::string_view xml, XmlTreeReader reader, std::string* error);

// Sprite-sheet strings: "{x,y}" and "{{x,y},{w,h}}". nullopt when malformed.
std::optional<Vec2> parsePlistPoint(std::string_view s);
std::optional<Rect> parsePlistRect(std::string_view s);

}  // namespace kite
