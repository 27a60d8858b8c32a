// Second body pass: one block's tokens in, timed music items out.
#pragma once

#include "engine/Chords.h"
#include "engine/ConvResult.h"
#include "engine/ConversionRecords.h"
#include "engine/NoteReader.h"
#include "engine/Tuplets.h"

#include <cstdint>

// Fills `items` (empty on entry) from the block's tokens; errors go to records.errors.
ConvResult InterpretTrack(const TokenMap& tokens, ItemTimeline& items, std::int32_t lowestNote,
                          std::int32_t highestNote, std::int16_t instrument, ConversionRecords& records);

// What the handlers of one token kind work on during one block's pass.
struct BodyPass {
    ConversionRecords& records;
    ItemTimeline& items;
    std::int32_t lowestNote;
    std::int32_t highestNote;
    InterpreterState state;
    // Scratch space for the elements of the tuplet being read, cleared once per pass rather than
    // once per tuplet; a tuplet reads only the slots it has just written.
    TupletElement tupletSlots[kTupletSlots];
    // The same for the notes of the chord being read.
    ScoreToken chordNotes[kMaxChordNotes];
    // The token being read, expanded from its record.
    ScoreToken token;

    // Enters an item at the block's current time, behind the items of equal time. The time never
    // goes back within a block, so the item is appended.
    void Place(MusicItem* item) { items.emplace(state.time, item); }
};

// Each handler reads one token, inserts its items at the block's current time, moves the time
// on, and returns the flags it adds to the pass result.
ConvResult InterpretNoteToken(std::uint32_t tokenNo, const ScoreToken& token, BodyPass& pass);
ConvResult InterpretChordToken(std::uint32_t tokenNo, const ScoreToken& token, BodyPass& pass);
ConvResult InterpretTupletToken(std::uint32_t tokenNo, const ScoreToken& token, BodyPass& pass);
ConvResult InterpretFieldToken(std::uint32_t tokenNo, const ScoreToken& token, BodyPass& pass);
