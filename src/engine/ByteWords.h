// Eight bytes of text in; whether some of them equal a given byte or have their top bit set out.
#pragma once

#include <cstdint>
#include <cstring>

namespace zezi {

// Eight bytes at once, for passing plain text a word at a time.
inline std::uint64_t EightBytes(const unsigned char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

inline constexpr std::uint64_t kByteOnes = 0x0101010101010101u;
inline constexpr std::uint64_t kByteTops = 0x8080808080808080u;

// The top bit of every byte of `word` that equals `c` is set in the result, and only then is the
// result nonzero. Other top bits may be set besides, but only above an equal byte: the lowest set
// bit is always that of the lowest-order equal byte.
constexpr std::uint64_t BytesEqual(std::uint64_t word, unsigned char c) {
    const std::uint64_t zeroWhere = word ^ (kByteOnes * c);
    return (zeroWhere - kByteOnes) & ~zeroWhere & kByteTops;
}

// Whether some byte of `word` has its top bit set (every lead byte of a double-byte character has).
constexpr bool SomeTopBit(std::uint64_t word) {
    return (word & kByteTops) != 0;
}

} // namespace zezi
