// Input record, text copies and token records: a zero-terminated score text in, a bounded terminated copy
// out; a token record in, the stages' token out.
#include "engine/Records.h"

#include <cstring>

namespace zezi {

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

void ExpandToken(const TokenRecord& record, ScoreToken& token) {
    token.kind = record.kind;
    token.offset = record.offset;
    token.blockId = record.blockId;
    if (record.textLength > 0)
        std::memcpy(token.text, record.text, record.textLength);
    token.text[record.textLength] = '\0';
    if (record.extraLength > 0)
        std::memcpy(token.extra, TokenExtra(record), record.extraLength);
    token.extra[record.extraLength] = '\0';
}

} // namespace zezi
