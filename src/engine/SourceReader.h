// A bounded cursor over a zero-terminated byte string, with the Shift-JIS full-width test.
#pragma once

#include <cstddef>

namespace zezi {

// CP932 lead bytes of double-byte characters.
constexpr bool IsCp932LeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// CP932 trail bytes of double-byte characters.
constexpr bool IsCp932TrailByte(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// True when lead and trail form a double-byte CP932 character; every such character counts as
// full-width. ASCII and half-width katakana (0xA1-0xDF) are single bytes and never count.
constexpr bool IsFullWidthPair(unsigned char lead, unsigned char trail) {
    return IsCp932LeadByte(lead) && IsCp932TrailByte(trail);
}

// Inline, as the readers call these for nearly every byte of a part.
class SourceReader {
public:
    SourceReader() = default;
    // Reads start[0] to start[count - 1]; start[count] is never read.
    SourceReader(const char* start, std::size_t count) : data(start), length(start ? count : 0) {}
    explicit SourceReader(const char* zeroTerminated);

    const char* data = nullptr;
    std::size_t length = 0;
    std::size_t pos = 0;

    // The byte at pos + offset, the index clamped into 0..length, where index length reads as
    // the terminator (0); 0 for an empty reader.
    unsigned char PeekAt(long offset = 0) const {
        if (data == nullptr)
            return 0;
        std::size_t index = 0;
        if (offset < 0) {
            const std::size_t back = static_cast<std::size_t>(-(offset + 1)) + 1; // no overflow at LONG_MIN
            index = back >= pos ? 0 : pos - back;
        } else {
            const std::size_t ahead = static_cast<std::size_t>(offset);
            if (pos >= length || ahead >= length - pos)
                return 0;
            index = pos + ahead;
        }
        return index < length ? static_cast<unsigned char>(data[index]) : 0;
    }
    bool AtEnd() const { return data == nullptr || pos >= length; }
    // Whether a full-width character starts at pos with both its bytes inside the text, so a
    // lead byte cut off at the end of the text is a single byte.
    bool IsFullWidthAt() const {
        if (data == nullptr || pos + 1 >= length)
            return false;
        return IsFullWidthPair(static_cast<unsigned char>(data[pos]),
                               static_cast<unsigned char>(data[pos + 1]));
    }
    void Advance() { pos = pos + 1 < length ? pos + 1 : length; }
};

} // namespace zezi
