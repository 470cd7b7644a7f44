#pragma once

// What every fuzz target needs: a promise that stops the run with the input that broke it, and
// real files to hand the code under test.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace fuzz {

inline void check(bool promise)
{
    if (!promise)
        std::abort();
}

// A folder of the run's own, ending in '/', on tmpfs when there is one: every input is written
// to a real file and read back.
inline const std::string& scratchDir()
{
    static const std::string dir = [] {
        std::string pattern =
            access("/dev/shm", W_OK) == 0 ? "/dev/shm/shoal-fuzz-XXXXXX" : "/tmp/shoal-fuzz-XXXXXX";
        check(mkdtemp(pattern.data()) != nullptr);
        return pattern + "/";
    }();
    return dir;
}

// The input, whole, as the file at `path`.
inline void writeInput(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    check(fd >= 0 && (size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size)));
    ::close(fd);
}

} // namespace fuzz
