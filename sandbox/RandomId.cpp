/*
 * Fills 16 bytes from the kernel's getrandom, retrying calls interrupted by a signal and going on
 * after short reads, then spells each byte as two lowercase hex digits, high nibble first.
 */
#include "sandbox/RandomId.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include <sys/random.h>

namespace vpt::sandbox {

std::string RandomId()
{
    uint8_t bytes[16];
    size_t filled = 0;
    while (filled < sizeof bytes) {
        const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error(std::string("random source: ") + std::strerror(errno));
        }
        // A short read keeps what it got, and the next call asks only for the bytes still missing.
        filled += size_t(got);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(2 * sizeof bytes);
    for (uint8_t byte : bytes) {
        // For example, byte 0xa7 gives 'a' from its high four bits, then '7' from its low four.
        id += kHex[byte >> 4];
        id += kHex[byte & 15];
    }
    return id;
}

} // namespace vpt::sandbox
