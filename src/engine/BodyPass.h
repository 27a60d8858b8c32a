// One block's records, timeline and note limits in; the state its token handlers share out.
#pragma once

#include "engine/Chords.h"
#include "engine/ConversionRecords.h"
#include "engine/NoteLanes.h"
#include "engine/NoteReader.h"

#include <cstdint>
#include <iterator>

namespace zezi {

// What the handlers of one token kind work on during one block's pass. Each handler reads one
// token, inserts its items at the block's current time, moves the time on, and returns the flags
// it adds to the pass result.
struct BodyPass {
    ConversionRecords& records;
    ItemTimeline& items;
    NoteContext context; // the part's sounding range, with what the notes take from the state
    InterpreterState state;
    // Scratch space for the notes of the chord being read and their sums, cleared once per pass
    // rather than once per chord; a chord reads only the notes it has just written.
    TokenText chordNotes[kMaxChordNotes];
    NoteSums chordSums[kMaxChordNotes];
    // The token being read, expanded from its record (notes and chords only for an error's span).
    ScoreToken token;
    // The block whose text the tuplets read, looked up once rather than at every tuplet.
    std::uint32_t blockId = kNoBlock;
    const TrackText* block = nullptr;
    // Whether every item goes behind the timeline's last, as when no item in it lies beyond the
    // pass's start: the time never goes back within a block. (Else the timeline is not empty.)
    bool appendOnly = false;

    static constexpr std::uint32_t kNoBlock = 0xFFFFFFFFu;

    // Takes up the state's key, velocity, unit and tempo, after anything that may have changed them.
    void KeepState() { context = NoteContextOf(state, context.range); }

    // The text of a block, nullptr when the records hold none.
    const TrackText* Block(std::uint32_t id) {
        if (id != blockId) {
            const auto track = records.tracks.find(static_cast<std::uint16_t>(id));
            block = track == records.tracks.end() ? nullptr : track->second;
            blockId = id;
        }
        return block;
    }

    // Records an error over the token's text (or the parts of it `mode` names), measured over its
    // expanded form as every span is. Errors are rare, so a token is expanded only for them, out
    // of line, away from the token handlers' common paths.
    [[gnu::noinline, gnu::cold]] void ReportTokenError(const TokenRecord& record, ConvResult code,
                                                       SpanMode mode = SpanMode::Plain);
    // Enters an item at the block's current time, behind the items of equal time. The time never
    // goes back within a block, so the item goes behind every other and is appended in place,
    // without the search (and the call) of an insertion.
    [[gnu::always_inline]] void Place(MusicItem* item) {
        if (appendOnly || !(state.time < std::prev(items.end())->first))
            items.Append(state.time, item);
        else
            Insert(item);
    }
    // Enters an item at the block's current time by a search (a timeline that does not start
    // empty); kept out of line, so that the append stays small enough to be inlined.
    [[gnu::noinline]] void Insert(MusicItem* item);
};

} // namespace zezi
