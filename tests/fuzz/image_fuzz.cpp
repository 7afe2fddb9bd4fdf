// Image headers and the walk to a picture's end marker run on content files before any decoder
// sees them: arbitrary bytes must give a plausible size or nothing, and the walk must end.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/assets/ImageInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kite::imageComplete(bytes);
    if (auto s = kite::imageSize(bytes)) {
        if (!(s->width >= 1 && s->height >= 1 && std::isfinite(s->width) && std::isfinite(s->height))) {
            __builtin_trap();
        }
    }
    return 0;
}
