#pragma once
#include "engine/assets/XmlTree.h"

namespace kite {

// An XmlTreeReader on tinyxml2.
std::optional<XmlElement> parseXmlTreeTinyXml(std::string_view xml, std::string* error);

}  // namespace kite
