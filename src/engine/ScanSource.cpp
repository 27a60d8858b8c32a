// A part's whole text in; its track blocks and the spans of outside full-width chars and surplus blocks out.
#include "engine/ScanSource.h"

#include "engine/ByteWords.h"
#include "engine/SourceReader.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace zezi {

namespace {

// Bytes the scan outside blocks must look at: the lead bytes of double-byte characters and the
// bytes that mean something to it. Every other byte is passed over in a tight loop.
constexpr std::array<bool, 256> StopTable(const char* specials) {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = IsCp932LeadByte(static_cast<unsigned char>(c));
    for (const char* p = specials; *p != '\0'; ++p)
        table[static_cast<unsigned char>(*p)] = true;
    return table;
}
constexpr std::array<bool, 256> kOutsideStops = StopTable("%{");

// Whether a full-width character starts at `pos` with both its bytes among the first `length`.
bool FullWidthAt(const unsigned char* text, std::size_t length, std::size_t pos) {
    return pos + 1 < length && IsFullWidthPair(text[pos], text[pos + 1]);
}

// The position of the first `}` from `from`, or `length` when there is none.
std::size_t NextBrace(const unsigned char* text, std::size_t length, std::size_t from) {
    const void* brace = std::memchr(text + from, '}', length - from);
    return brace != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(brace) - text)
                            : length;
}

// How many of the eight bytes come before the first that may be a stop of the scan outside blocks
// (a byte with its top bit set, which every lead byte has, `%` or `{`); 8 when none may be. The lowest set
// bit of each mask is that of its lowest matching byte, the first of the eight on a little-endian machine.
std::size_t BytesBeforeOutsideStop(const unsigned char* bytes) {
    const std::uint64_t word = EightBytes(bytes);
    const std::uint64_t stops = (word & kByteTops) | BytesEqual(word, '%') | BytesEqual(word, '{');
    if constexpr (std::endian::native != std::endian::little)
        return stops == 0 ? 8 : 0; // the lowest bits are not the first byte's
    return static_cast<std::size_t>(std::countr_zero(stops)) / 8;
}

// Straight from `pos` to the first byte that may be a stop, eight bytes at a time while eight are
// left (the bytes before it mean nothing to the scan); the bytes of a shorter tail are left to it.
std::size_t PassPlainWords(const unsigned char* text, std::size_t length, std::size_t pos) {
    while (pos + 8 <= length) {
        const std::size_t plain = BytesBeforeOutsideStop(text + pos);
        pos += plain;
        if (plain < 8)
            break;
    }
    return pos;
}

// Copies the block from `start` (behind its `{`) up to the next `}` (a full-width character is
// copied whole, so its second byte never closes the block); returns the position of the `}`, or
// `length` when the text ends first.
std::size_t CopyBlock(const unsigned char* text, std::size_t length, std::size_t start, TrackText& track) {
    std::size_t end = start;
    // The next `}` (found by memchr), looked for again only when a full-width character's second
    // byte was one.
    std::size_t brace = NextBrace(text, length, start);
    for (;;) {
        // Thirty-two, then eight bytes at a time up to the brace while none can be a lead byte, then
        // byte by byte.
        while (end + 32 <= brace && !SomeTopBit(EightBytes(text + end) | EightBytes(text + end + 8) |
                                                EightBytes(text + end + 16) | EightBytes(text + end + 24)))
            end += 32;
        while (end + 8 <= brace && !SomeTopBit(EightBytes(text + end)))
            end += 8;
        while (end < brace && !IsCp932LeadByte(text[end]))
            ++end;
        if (end >= brace)
            break;
        end += FullWidthAt(text, length, end) ? 2 : 1;
        if (end > brace)
            brace = NextBrace(text, length, end);
    }
    const std::size_t used = end - start; // at most the part's text, which fits the block
    std::memcpy(track.text, text + start, used);
    track.text[used] = '\0';
    track.length = static_cast<std::uint32_t>(used);
    return end;
}

} // namespace

// Kept a function of its own, like the tokenizer: inlined into the converter's sequence, it
// costs the stages behind it registers.
[[gnu::noinline]] ConvResult ScanSource(const PartInput& input, ConversionRecords& records,
                                        std::uint16_t maxTracks) {
    const std::size_t length = strnlen(input.text, kMaxScoreText);
    records.textLength = static_cast<std::uint32_t>(length);
    if (maxTracks < 1 || maxTracks > 2)
        return CONV_FAILED;

    const auto* text = reinterpret_cast<const unsigned char*>(input.text);
    std::uint16_t blocks = 0;
    ConvResult result = CONV_OK;

    std::size_t pos = 0;
    while (pos < length) {
        pos = PassPlainWords(text, length, pos);
        if (pos >= length)
            break;
        if (!kOutsideStops[text[pos]]) {
            ++pos;
            continue;
        }
        const unsigned char c = text[pos];
        if (c == '%') {
            // A comment runs to the line feed, which is then read like any other byte.
            const void* feed = std::memchr(text + pos, '\n', length - pos);
            pos = feed != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(feed) - text)
                                  : length;
            continue;
        }
        if (FullWidthAt(text, length, pos)) {
            // Recorded only; the flag is left to the body passes' result.
            records.AddError(static_cast<std::uint32_t>(pos), 2, CONV_ERR_FULL_WIDTH);
            pos += 2;
            continue;
        }
        if (c == '{') {
            if (blocks >= maxTracks) {
                // The surplus brace is passed over; what follows is read as text outside blocks.
                records.AddError(static_cast<std::uint32_t>(pos), 1, CONV_ERR_TOO_MANY_TRACKS);
                result |= CONV_ERR_TOO_MANY_TRACKS;
            } else {
                TrackText* track = records.trackPool.Acquire(); // handed out empty
                if (track == nullptr)
                    return result | CONV_FAILED;
                records.tracks[blocks] = track;
                track->startOffset = static_cast<std::uint32_t>(pos + 1);
                track->blockId = blocks;
                pos = CopyBlock(text, length, pos + 1, *track);
                ++blocks;
            }
        }
        ++pos;
    }
    if (records.tracks.empty()) {
        TrackText* track = records.trackPool.Acquire();
        if (track == nullptr)
            return result | CONV_FAILED;
        track->blockId = 0;
        track->startOffset = 0;
        CopyScoreText(*track, input.text);
        records.tracks[0] = track;
    }
    return result;
}

} // namespace zezi
