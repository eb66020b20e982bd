/*
 * Counts the leading ASCII bytes by testing each byte's high bit: 32 bytes at a time, then eight,
 * then one.
 */
#include "platform/AsciiRuns.h"

#include <cstdint>
#include <cstring>

namespace AsciiRuns {

std::ptrdiff_t PrefixLength(const char* data, std::ptrdiff_t size)
{
    constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    std::ptrdiff_t i = 0;
    for (; i + 32 <= size; i += 32) {
        std::uint64_t words[4];
        std::memcpy(words, data + i, sizeof words);
        // A block holding any high bit falls through to the narrower loops, which find the first
        // such byte.
        if ((words[0] | words[1] | words[2] | words[3]) & highBits)
            break;
    }
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, sizeof word);
        if (word & highBits)
            break;
    }
    while (i < size && static_cast<unsigned char>(data[i]) < 0x80)
        ++i;
    return i;
}

} // namespace AsciiRuns
