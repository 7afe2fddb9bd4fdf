#include "engine/render/DecodedPicture.h"

#include <sys/mman.h>

#include <new>

namespace kite {

// Every picture, text and file alike, and in every build: the engine's core makes texts' pixels too,
// so the pages are its own (WebAssembly maps them from its heap).
void* mapPages(size_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
}

void unmapPages(void* p, size_t bytes) {
    munmap(p, bytes);
}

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
