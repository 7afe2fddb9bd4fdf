/*
 * Forwards each parse to the XML library chosen at compile time by KITE_XML_RAPIDXML, passing
 * result and error through unchanged.
 */
#include "engine/assets/XmlTree.h"

#ifdef KITE_XML_RAPIDXML
#include "engine/assets/xml/RapidXmlTree.h"
#else
#include "engine/assets/xml/TinyXmlTree.h"
#endif

namespace kite {

std::optional<XmlElement> parseXmlTree(std::string_view xml, std::string* error) {
#ifdef KITE_XML_RAPIDXML
    return parseXmlTreeRapidXml(xml, error);
#else
    return parseXmlTreeTinyXml(xml, error);
#endif
}

}  // namespace kite
