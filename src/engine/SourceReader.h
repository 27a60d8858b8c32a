// A bounded cursor over a zero-terminated byte string, with the Shift-JIS full-width test.
#pragma once

#include <cstddef>

// True when lead and trail form a double-byte CP932 character; every such character counts as
// full-width. ASCII and half-width katakana (0xA1-0xDF) are single bytes and never count.
bool IsFullWidthPair(unsigned char lead, unsigned char trail);
// The same test on the bytes at p; p[1] is read only when p[0] is a lead byte, so a lead byte
// right before the terminator is safe (the terminator is never a trail byte).
bool IsFullWidthChar(const unsigned char* p);

class SourceReader {
public:
    SourceReader() = default;
    // Reads data[0] to data[length - 1]; data[length] is never read.
    SourceReader(const char* data, std::size_t length) : data(data), length(data ? length : 0) {}
    explicit SourceReader(const char* zeroTerminated);

    const char* data = nullptr;
    std::size_t length = 0;
    std::size_t pos = 0;

    // The byte at pos + offset, the index clamped into 0..length, where index length reads as
    // the terminator (0); 0 for an empty reader.
    unsigned char PeekAt(long offset = 0) const;
    bool AtEnd() const { return data == nullptr || pos >= length; }
    // Whether a full-width character starts at pos with both its bytes inside the text, so a
    // lead byte cut off at the end of the text is a single byte.
    bool IsFullWidthAt() const;
    void Advance() { pos = pos + 1 < length ? pos + 1 : length; }
};
