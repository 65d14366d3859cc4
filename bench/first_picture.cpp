// Preloaded into a program whose start-up is timed (LD_PRELOAD): at the program's first image
// request to the X server, plain or through shared memory, it writes the monotonic clock in
// nanoseconds (8 bytes) to the descriptor named by FIRST_PICTURE_FD, once, and passes the request on.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <unistd.h>

namespace {

std::atomic<bool> stamped{false};

void Stamp() {
    if (stamped.exchange(true)) return;
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return;
    const char* fd = std::getenv("FIRST_PICTURE_FD");
    if (!fd) return;
    const int64_t ns = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    // The reader waits for all eight bytes; a short or failed write reads as no picture.
    (void)!write(std::atoi(fd), &ns, sizeof ns);
}

// The next definition of `name` after this library's, looked up once per call site.
template <typename F> F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

struct Cookie {
    unsigned int sequence;
};

} // namespace

// The requests' parameters are passed on untouched; their types only need the right sizes and order.
#define FORWARD_PUT_IMAGE(name)                                                                              \
    extern "C" Cookie name(void* c, uint8_t format, uint32_t drawable, uint32_t gc, uint16_t width,          \
                           uint16_t height, int16_t x, int16_t y, uint8_t leftPad, uint8_t depth,            \
                           uint32_t length, const uint8_t* data) {                                           \
        Stamp();                                                                                             \
        using Real = Cookie (*)(void*, uint8_t, uint32_t, uint32_t, uint16_t, uint16_t, int16_t, int16_t,    \
                                uint8_t, uint8_t, uint32_t, const uint8_t*);                                 \
        static const Real real = Next<Real>(#name);                                                          \
        if (!real) std::abort();                                                                             \
        return real(c, format, drawable, gc, width, height, x, y, leftPad, depth, length, data);             \
    }
FORWARD_PUT_IMAGE(xcb_put_image)
FORWARD_PUT_IMAGE(xcb_put_image_checked)

#define FORWARD_SHM_PUT_IMAGE(name)                                                                          \
    extern "C" Cookie name(void* c, uint32_t drawable, uint32_t gc, uint16_t totalWidth,                     \
                           uint16_t totalHeight, uint16_t srcX, uint16_t srcY, uint16_t srcWidth,            \
                           uint16_t srcHeight, int16_t dstX, int16_t dstY, uint8_t depth, uint8_t format,    \
                           uint8_t sendEvent, uint32_t shmseg, uint32_t offset) {                            \
        Stamp();                                                                                             \
        using Real = Cookie (*)(void*, uint32_t, uint32_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, \
                                uint16_t, int16_t, int16_t, uint8_t, uint8_t, uint8_t, uint32_t, uint32_t);  \
        static const Real real = Next<Real>(#name);                                                          \
        if (!real) std::abort();                                                                             \
        return real(c, drawable, gc, totalWidth, totalHeight, srcX, srcY, srcWidth, srcHeight, dstX, dstY,   \
                    depth, format, sendEvent, shmseg, offset);                                               \
    }
FORWARD_SHM_PUT_IMAGE(xcb_shm_put_image)
FORWARD_SHM_PUT_IMAGE(xcb_shm_put_image_checked)
