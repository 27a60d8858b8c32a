// One conversion's record pools, the containers over them and its error list, with shared error recording.
#pragma once

#include "engine/ErrorList.h"
#include "engine/NoteSources.h"
#include "engine/RecordPool.h"
#include "engine/Records.h"

struct ConversionRecords {
    TrackMap tracks;
    TokenMap tokens[2];    // per block id
    ItemTimeline items[2]; // per block id
    ItemTimeline merged;
    MessageTimeline messages;
    NoteSourceTable notes; // one per note, in the order the messages were built

    CRecordPool<MusicItem, kItemCapacity> itemPool;
    CRecordPool<TrackText, kTrackCapacity> trackPool;
    CRecordPool<ScoreToken, kTokenCapacity> tokenPool;
    CRecordPool<MidiMessage, kMessageCapacity> messagePool;

    ErrorList errors;
    // Length of the part's text; every recorded span is clamped into it. ScanSource sets it,
    // Clear restores the largest text length.
    std::uint32_t textLength = kMaxScoreText;

    // Span [start, start + length), clamped into the text. Like the other two, masks the code
    // with 0x7FFFFFFF and records nothing when that leaves zero.
    void AddError(std::uint32_t start, std::uint32_t length, std::uint32_t code);
    // Span over a token of a block in `tracks`; nothing when the block is unknown.
    void AddTokenError(const ScoreToken& token, std::uint32_t code, SpanMode mode = SpanMode::Plain);
    // Span over the token the item came from; nothing when the token or block is unknown.
    void AddItemError(const MusicItem& item, std::uint32_t code);

    // Empties every container and the error list and returns every record to its pool.
    void Clear();
};
