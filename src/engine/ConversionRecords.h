// One conversion's pools, containers, event list and error list in one mapping, with shared error recording.
#pragma once

#include "engine/ErrorList.h"
#include "engine/EventList.h"
#include "engine/MessageTimeline.h"
#include "engine/NoteSources.h"
#include "engine/PageMapping.h"
#include "engine/RecordPool.h"
#include "engine/Records.h"

#include <cstddef>

namespace zezi {

// Bytes kept for the conversion, handed out in order and forgotten all at once. The tokenizer keeps
// the texts it assembles here; each is taken from bytes of its block that no other token uses, so
// the store cannot run out for a part's text.
class TextStore {
public:
    static constexpr std::size_t kCapacity = 2 * kMaxScoreText;
    explicit TextStore(CPageMapping& pages) : bytes_(pages.Take<char>(kCapacity)) {}
    // A copy of the bytes; nullptr when they no longer fit.
    const char* Keep(const char* bytes, std::size_t length);
    void Clear() { used_ = 0; }

private:
    char* const bytes_;
    std::size_t used_ = 0;
};

// Every large array lives in one mapping, taken in the order of the members below: a converter
// that is never used costs address space only, and a conversion touches the pages it writes.
struct ConversionRecords {
    ConversionRecords();
    ConversionRecords(const ConversionRecords&) = delete;
    ConversionRecords& operator=(const ConversionRecords&) = delete;

    CPageMapping pages;

    CRecordPool<MusicItem, kItemCapacity> itemPool{pages};
    CRecordPool<TrackText, kTrackCapacity> trackPool{pages};
    CRecordPool<TokenRecord, kTokenCapacity> tokenPool{pages};
    TextStore tokenTexts{pages};
    // Counts the messages of the part: each takes one, and the part fails when none is left.
    CRecordCounter<kMessageCapacity> messagePool;

    // Each container has room for as many entries as its pool has records, so that none is copied
    // to a larger array while a part is converted.
    TrackMap tracks{pages, kTrackCapacity};
    TokenList tokens[2]{{pages, kTokenCapacity}, {pages, kTokenCapacity}}; // per block id
    ItemTimeline items[2]{{pages, kItemCapacity}, {pages, kItemCapacity}}; // per block id
    MessageTimeline messages{pages};
    NoteSourceTable notes{pages}; // one per note, in the order the messages were built
    EventList events{pages};

    ErrorList errors;
    // Length of the part's text; every recorded span is clamped into it. ScanSource sets it,
    // Clear restores the largest text length.
    std::uint32_t textLength = kMaxScoreText;
    // Whether a conversion enters its notes in `notes`; a setting of the converter that Clear keeps.
    bool fillNoteSources = true;

    // Span [start, start + length), clamped into the text. Like the other two, masks the code
    // with 0x7FFFFFFF and records nothing when that leaves zero.
    void AddError(std::uint32_t start, std::uint32_t length, std::uint32_t code);
    // Span over a token of a block in `tracks`; nothing when the block is unknown.
    void AddTokenError(const ScoreToken& token, std::uint32_t code, SpanMode mode = SpanMode::Plain);
    // Span over the token the item came from; nothing when the token or block is unknown.
    void AddItemError(const MusicItem& item, std::uint32_t code);

    // A token record from the pool holding a copy of the token's texts in the text store, for
    // tokens made outside the tokenizer; nullptr when the pool or the store is full.
    TokenRecord* KeepToken(const ScoreToken& token);

    // Empties every container, the event list and the error list and returns every record to its pool.
    void Clear();

    // What the members take from the mapping.
    static std::size_t MappedBytes();
};

} // namespace zezi
