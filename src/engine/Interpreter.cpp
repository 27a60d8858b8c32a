// One block's tokens in, timed items on the block's timeline out: the token dispatch and notes.
#include "engine/Interpreter.h"

#include "engine/BodyPass.h"
#include "engine/Chords.h"
#include "engine/Fields.h"
#include "engine/NoteLanes.h"
#include "engine/Tuplets.h"

namespace zezi {

namespace {

// Blocks are limited to 2^31 microseconds (about 35 minutes 47 seconds).
constexpr std::uint32_t kTimeLimit = 0x80000000u;

// The dispatch over `count` consecutive records, the first of them token `first`. Kept out of line
// and uncloned, the only caller of the token handlers, so that they stay inlined in this loop
// (GCC's -O3 would otherwise clone it for a constant count; clang has no such attribute).
#if defined(__clang__)
[[gnu::noinline]]
#else
[[gnu::noinline, gnu::noclone]]
#endif
ConvResult
InterpretRun(const TokenRecord* run, std::uint32_t first, std::uint32_t count, BodyPass& pass) {
    ConvResult result = CONV_OK;
    ScoreToken& token = pass.token;
    const TokenRecord* record = run;
    for (std::uint32_t tokenNo = first; tokenNo < first + count; ++tokenNo, ++record) {
        if (pass.state.time >= kTimeLimit) [[unlikely]] {
            result |= CONV_FAILED;
            break;
        }
        // Notes, chords and tuplets, the most common tokens, are read from their records; fields expanded.
        if (record->kind == TOKEN_NOTE) {
            result |= InterpretNoteToken(tokenNo, *record, pass);
            continue;
        }
        if (record->kind == TOKEN_CHORD_SYMBOL || record->kind == TOKEN_NONE)
            continue; // chord symbols neither sound nor take time
        if (record->kind == TOKEN_CHORD) {
            result |= InterpretChordToken(tokenNo, *record, pass);
            continue;
        }
        if (record->kind == TOKEN_TUPLET) {
            result |= InterpretTupletToken(tokenNo, *record, pass);
            continue;
        }
        ExpandToken(*record, token);
        switch (token.kind) {
        case TOKEN_FIELD:
            result |= InterpretFieldToken(tokenNo, token, pass);
            break;
        default:
            break;
        }
    }
    return result;
}

} // namespace

ConvResult InterpretTrack(const TokenList& tokens, ItemTimeline& items, std::int32_t lowestNote,
                          std::int32_t highestNote, std::int16_t instrument, ConversionRecords& records) {
    BodyPass pass{records,
                  items,
                  NoteContextOf(InterpreterState{}, SoundingRangeOf(lowestNote, highestNote)),
                  InterpreterState{},
                  {},
                  {},
                  {},
                  BodyPass::kNoBlock,
                  nullptr};
    pass.state.instrument = instrument;
    pass.KeepState();
    pass.appendOnly = items.empty() || !(pass.state.time < std::prev(items.end())->first);

    const auto count = static_cast<std::uint32_t>(tokens.size());
    if (tokens.Run() != nullptr)
        return InterpretRun(tokens.Run(), 0, count, pass);
    // One pointer per token: each record is a run of its own.
    ConvResult result = CONV_OK;
    for (std::uint32_t tokenNo = 0; tokenNo < count; ++tokenNo) {
        if (pass.state.time >= kTimeLimit) {
            result |= CONV_FAILED;
            break;
        }
        const TokenRecord* record = tokens.Pointers()[tokenNo];
        result |= record != nullptr ? InterpretRun(record, tokenNo, 1, pass) : CONV_FAILED;
    }
    return result;
}

ConvResult InterpretNoteToken(std::uint32_t tokenNo, const TokenRecord& record, BodyPass& pass) {
    // The item is written whole by the fill, or initialised again when it is released.
    MusicItem* item = pass.records.itemPool.AcquireUnfilled();
    if (item == nullptr)
        return CONV_FAILED;

    const TokenText note = TokenTextOf(record);
    NoteSums sums;
    ConvResult code = CONV_ERR_NOTE;
    // The sums the tokenizer kept, the most common, filled apart, so that their lack of a natural
    // is known to the fill.
    if (record.summed != 0)
        code = FillItem<true, false>({record.noteSum, kLaneBias}, tokenNo, pass.state.noteSeq, note, *item,
                                     pass.context);
    else if (ReadWholeNote(record.text, record.textLength, sums))
        code = FillItem<true, false>(sums, tokenNo, pass.state.noteSeq, note, *item, pass.context);
    if (code == CONV_OK) {
        pass.Place(item);
        AdvanceTime(pass.state, StepOf(pass.context.tempo, item->lengthTicks));
    } else {
        // A faulty note or rest produces nothing and takes no time.
        pass.ReportTokenError(record, code);
        pass.records.itemPool.Release(item);
    }
    ++pass.state.noteSeq;
    return code;
}

void BodyPass::ReportTokenError(const TokenRecord& record, ConvResult code, SpanMode mode) {
    ExpandToken(record, token);
    records.AddTokenError(token, code, mode);
}

void BodyPass::Insert(MusicItem* item) {
    items.emplace(state.time, item);
}

} // namespace zezi
