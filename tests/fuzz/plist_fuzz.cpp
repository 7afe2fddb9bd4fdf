// Property lists come from content packs we did not necessarily write: any bytes must parse or
// fail cleanly with either XML reader, and every string in them must survive the sheet-notation
// readers. Where both readers take a file they must read the same tree from it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/assets/PropertyList.h"
#include "engine/assets/xml/RapidXmlTree.h"
#include "engine/assets/xml/TinyXmlTree.h"

namespace {

bool finite(kite::Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

void visit(const kite::PlistValue& v) {
    if (const std::string* s = v.string()) {
        if (auto p = kite::parsePlistPoint(*s); p && !finite(*p)) __builtin_trap();
        if (auto r = kite::parsePlistRect(*s);
            r && !(finite(r->origin) && finite({r->size.width, r->size.height}))) {
            __builtin_trap();
        }
    } else if (const auto* a = v.array()) {
        for (const auto& item : *a) visit(item);
    } else if (const auto* d = v.dict()) {
        for (const auto& [key, item] : *d) {
            kite::parsePlistPoint(key);
            visit(item);
        }
    } else if (auto n = v.number(); n && !std::isfinite(*n)) {
        __builtin_trap();
    }
}

void check(std::string_view bytes, kite::XmlTreeReader reader) {
    std::string error;
    auto plist = kite::parsePropertyList(bytes, reader, &error);
    if (plist) {
        visit(*plist);
    } else if (error.empty()) {
        __builtin_trap();  // a failure must say why
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(bytes, kite::parseXmlTreeTinyXml);
    check(bytes, kite::parseXmlTreeRapidXml);
    auto tiny = kite::parseXmlTreeTinyXml(bytes, nullptr);
    auto rapid = kite::parseXmlTreeRapidXml(bytes, nullptr);
    // Text between top-level elements is no part of any property list.
    if (tiny && rapid && tiny->children != rapid->children) __builtin_trap();
    // The raw bytes as a sheet string, too.
    kite::parsePlistPoint(bytes);
    kite::parsePlistRect(bytes);
    return 0;
}
