#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kite {

// An XML element as the engine reads it, whichever library parsed the text.
struct XmlElement {
    std::string name;
    int line = 0;  // of its start tag, from 1
    // Its character data, every run joined: entities and CDATA resolved, line ends read as "\n",
    // comments and processing instructions left out, runs of nothing but white space dropped.
    std::string text;
    std::vector<XmlElement> children;

    bool operator==(const XmlElement&) const = default;
};

// Reads a whole XML document into an unnamed element whose children are its top-level elements.
// On failure returns nullopt and sets error to the reader's reason.
using XmlTreeReader = std::optional<XmlElement> (*)(std::string_view xml, std::string* error);

// The reader of this build: tinyxml2 on the desktop and in the phone's library, RapidXML in the
// browser, which has no tinyxml2.
std::optional<XmlElement> parseXmlTree(std::string_view xml, std::string* error = nullptr);

}  // namespace kite
