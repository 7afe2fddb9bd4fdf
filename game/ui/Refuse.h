#pragma once
#include <cstddef>

#include "engine/base/Log.h"

// An index a caller got wrong is refused with one line naming the call, in every build, as
// refuseNull does for a missing object: `if (refuseIndex(kind, BUY_OFFERS.size(), "QM_BUY::initRes"))
// return false;`. True when the index is outside 0 .. count − 1.
inline bool refuseIndex(int index, std::size_t count, const char* call) {
    if (index >= 0 && static_cast<std::size_t>(index) < count) return false;
    kite::warn("%s: no entry %d of %zu", call, index, count);
    return true;
}
