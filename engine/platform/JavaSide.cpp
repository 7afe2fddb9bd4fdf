/*
 * Keeps one unowned JavaSide pointer, null until setJavaSide() sets it.
 */
#include "engine/platform/JavaSide.h"

namespace kite {
namespace {
JavaSide* current = nullptr;
}
JavaSide* javaSide() {
    return current;
}
void setJavaSide(JavaSide* side) {
    current = side;
}
}  // namespace kite
