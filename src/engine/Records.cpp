// Input record and text copies: a zero-terminated score text in, a bounded terminated copy out.
#include "engine/Records.h"

#include <cstring>

namespace {

std::size_t CopyBounded(char* dest, const char* source) {
    if (source == nullptr) {
        dest[0] = '\0';
        return 0;
    }
    const std::size_t length = strnlen(source, kMaxScoreText);
    std::memcpy(dest, source, length);
    dest[length] = '\0';
    return length;
}

} // namespace

void PartInput::Clear() {
    instrument = -1;
    maxTracks = 0;
    lowestNote = 0;
    highestNote = 0;
    text[0] = '\0'; // the bytes behind the terminator are never read
}

std::size_t CopyScoreText(PartInput& dest, const char* source) {
    return CopyBounded(dest.text, source);
}

std::size_t CopyScoreText(TrackText& dest, const char* source) {
    dest.length = static_cast<std::uint32_t>(CopyBounded(dest.text, source));
    return dest.length;
}
