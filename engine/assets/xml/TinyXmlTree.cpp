#include "engine/assets/xml/TinyXmlTree.h"

#include <tinyxml2.h>

namespace kite {
namespace {

// tinyxml2 already drops runs of white space, turns "\r\n" into "\n" and resolves entities and CDATA.
// Its own cap on nesting keeps this recursion short.
XmlElement convert(const tinyxml2::XMLNode& parent, const char* name, int line) {
    XmlElement out{name, line, {}, {}};
    for (const tinyxml2::XMLNode* n = parent.FirstChild(); n; n = n->NextSibling()) {
        if (const tinyxml2::XMLElement* e = n->ToElement()) {
            out.children.push_back(convert(*e, e->Name(), e->GetLineNum()));
        } else if (n->ToText()) {
            out.text += n->Value();
        }
    }
    return out;
}

}  // namespace

std::optional<XmlElement> parseXmlTreeTinyXml(std::string_view xml, std::string* error) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        const char* why = doc.ErrorStr();
        if (error) *error = why ? why : "not XML";
        return std::nullopt;
    }
    return convert(doc, "", 0);
}

}  // namespace kite
