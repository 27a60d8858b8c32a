// A bounded cursor over a zero-terminated byte string, with the Shift-JIS full-width test.
#pragma once

#include <cstddef>

// True when the bytes at p begin a double-byte CP932 character counted as full-width.
bool IsFullWidthChar(const unsigned char* p);

class SourceReader {
public:
    SourceReader() = default;
    SourceReader(const char* data, std::size_t length) : data(data), length(length) {}
    explicit SourceReader(const char* zeroTerminated);

    const char* data = nullptr;
    std::size_t length = 0;
    std::size_t pos = 0;

    // The byte at pos + offset, the index clamped into 0..length; 0 for an empty reader.
    unsigned char PeekAt(long offset = 0) const;
    bool AtEnd() const { return data == nullptr || pos >= length; }
    bool IsFullWidthAt() const;
    void Advance() { pos = pos + 1 < length ? pos + 1 : length; }
};
