// The WebAssembly C library declares getrandom() but has no body for it; the page has a
// source of random bytes (the browser's crypto), which getentropy() reads.
#include <cstddef>
#include <unistd.h>
// After the two above: it uses their types without including them.
#include <sys/random.h>

#include <algorithm>

extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned)
{
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    // getentropy() gives at most 256 bytes a call.
    while (done < length) {
        const std::size_t n = std::min<std::size_t>(256, length - done);
        if (getentropy(out + done, n) != 0)
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        done += n;
    }
    return static_cast<ssize_t>(done);
}
