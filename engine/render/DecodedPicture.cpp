#include "engine/render/DecodedPicture.h"

namespace kite {

bool premultiply(PageBytes& texels) {
    bool opaque = true;
    for (size_t i = 0; i + 3 < texels.size(); i += 4) {
        const uint8_t a = texels[i + 3];
        if (a == 255) continue;  // most atlas texels are fully clear or fully opaque
        opaque = false;
        for (size_t c = 0; c < 3; ++c) texels[i + c] = timesAlpha(texels[i + c], a);
    }
    return opaque;
}

}  // namespace kite
