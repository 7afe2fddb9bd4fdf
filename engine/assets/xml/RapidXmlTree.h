#pragma once
#include "engine/assets/XmlTree.h"

namespace kite {

// An XmlTreeReader on RapidXML, which needs no exceptions, threads or library of its own: the
// browser's reader. Errors name the line RapidXML stopped on.
std::optional<XmlElement> parseXmlTreeRapidXml(std::string_view xml, std::string* error);

}  // namespace kite
