// A part's whole text in; its track blocks and the spans of outside full-width chars and surplus blocks out.
#include "engine/ScanSource.h"

#include "engine/SourceReader.h"

#include <cstring>

namespace {

// Copies the block from behind its `{` up to the next `}` (a full-width character is copied
// whole, so its second byte never closes the block); leaves the reader on the `}` or at the end.
void CopyBlock(SourceReader& source, TrackText& track) {
    // Read through a local copy: the bytes stored into the block could alias the reader, which
    // would otherwise be reloaded for every byte.
    SourceReader reader = source;
    std::size_t used = 0;
    while (!reader.AtEnd() && used < kMaxScoreText) {
        if (reader.IsFullWidthAt()) {
            if (used + 2 > kMaxScoreText)
                break;
            track.text[used++] = static_cast<char>(reader.PeekAt());
            reader.Advance();
            track.text[used++] = static_cast<char>(reader.PeekAt());
            reader.Advance();
            continue;
        }
        const unsigned char c = reader.PeekAt();
        if (c == '}')
            break;
        track.text[used++] = static_cast<char>(c);
        reader.Advance();
    }
    track.text[used] = '\0';
    track.length = static_cast<std::uint32_t>(used);
    source.pos = reader.pos;
}

} // namespace

ConvResult ScanSource(const PartInput& input, ConversionRecords& records, std::uint16_t maxTracks) {
    const std::size_t length = strnlen(input.text, kMaxScoreText);
    records.textLength = static_cast<std::uint32_t>(length);
    if (maxTracks < 1 || maxTracks > 2)
        return CONV_FAILED;

    SourceReader reader(input.text, length);
    std::uint16_t blocks = 0;
    bool comment = false;
    ConvResult result = CONV_OK;

    while (!reader.AtEnd()) {
        const unsigned char c = reader.PeekAt();
        if (c == '\n') {
            comment = false;
        } else if (comment) {
            reader.Advance();
            continue;
        }
        if (reader.IsFullWidthAt()) {
            // Recorded only; the flag is left to the body passes' result.
            records.AddError(static_cast<std::uint32_t>(reader.pos), 2, CONV_ERR_FULL_WIDTH);
            reader.Advance();
            reader.Advance();
            continue;
        }
        if (c == '%') {
            comment = true;
        } else if (c == '{') {
            if (blocks >= maxTracks) {
                // The surplus brace is passed over; what follows is read as text outside blocks.
                records.AddError(static_cast<std::uint32_t>(reader.pos), 1, CONV_ERR_TOO_MANY_TRACKS);
                result |= CONV_ERR_TOO_MANY_TRACKS;
            } else {
                TrackText* track = records.trackPool.Acquire(); // handed out zeroed
                if (track == nullptr)
                    return result | CONV_FAILED;
                records.tracks[blocks] = track;
                reader.Advance();
                track->startOffset = static_cast<std::uint32_t>(reader.pos);
                track->blockId = blocks;
                CopyBlock(reader, *track);
                ++blocks;
            }
        }
        reader.Advance();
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
