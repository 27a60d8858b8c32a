// Score text in; bounded byte reads and the CP932 full-width test out.
#include "engine/SourceReader.h"

#include <cstring>

namespace {

bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool IsTrailByte(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

} // namespace

bool IsFullWidthPair(unsigned char lead, unsigned char trail) {
    return IsLeadByte(lead) && IsTrailByte(trail);
}

bool IsFullWidthChar(const unsigned char* p) {
    if (p == nullptr || !IsLeadByte(p[0]))
        return false;
    return IsTrailByte(p[1]);
}

SourceReader::SourceReader(const char* zeroTerminated)
    : data(zeroTerminated), length(zeroTerminated ? std::strlen(zeroTerminated) : 0) {}

unsigned char SourceReader::PeekAt(long offset) const {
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

bool SourceReader::IsFullWidthAt() const {
    if (data == nullptr || pos + 1 >= length)
        return false;
    return IsFullWidthPair(static_cast<unsigned char>(data[pos]), static_cast<unsigned char>(data[pos + 1]));
}
