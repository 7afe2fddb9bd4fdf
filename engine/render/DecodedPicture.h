#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kite {

// A picture's pages, mapped for it alone.
void* mapPages(size_t bytes);  // throws std::bad_alloc when there are none to give
void unmapPages(void* p, size_t bytes);

// Memory for one buffer alone, given back when it goes. Decoded pictures are megabytes made on
// worker threads: freed through malloc, each would stay in its worker's arena, and a long run's
// memory would creep up arena by arena.
template <class T>
struct PageAllocator {
    using value_type = T;
    PageAllocator() = default;
    template <class U>
    PageAllocator(const PageAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(mapPages(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { unmapPages(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PageAllocator<U>&) const {
        return true;
    }
};
using PageBytes = std::vector<uint8_t, PageAllocator<uint8_t>>;

// The order of a texel's bytes. Blue first is what a software rasteriser's fast path reads
// straight into a window's pixels; drivers that know it take it through GL_EXT_texture_format_BGRA8888.
enum class TexelOrder { Rgba, Bgra };

// A picture as GL takes it: rows packed top first, four bytes a texel in the given order (alpha
// last), each colour already multiplied by its alpha.
struct DecodedPicture {
    PageBytes pixels;
    int width = 0, height = 0;
    TexelOrder order = TexelOrder::Rgba;
    bool opaque = false;  // every alpha is full
    std::string error;    // why there are no pixels; empty when there are
};

// A colour channel times an alpha, rounded: how every texel and vertex colour goes to GL.
inline uint8_t timesAlpha(uint8_t channel, uint8_t alpha) {
    return static_cast<uint8_t>((channel * alpha + 127) / 255);
}

// Colour times alpha in place, four bytes a texel (alpha last); true when every alpha is full.
bool premultiply(PageBytes& texels);

}  // namespace kite
