// One part's converter: a PartInput in; the event list, the error spans and the result flags out.
#include "engine/CScoreConverter.h"

#include "engine/BuildMessages.h"
#include "engine/DrumRange.h"
#include "engine/Instruments.h"
#include "engine/Interpreter.h"
#include "engine/ScanSource.h"
#include "engine/TieJoin.h"
#include "engine/Tokenizer.h"

#include <cstring>

namespace zezi {

CScoreConverter::CScoreConverter() {
    Reset();
}

// Cheap: the pools forget their high-water marks (a bit per record used), the event list its
// count, and the containers keep their arrays and forget their entries.
void CScoreConverter::Reset() {
    input_.Clear();
    records_.Clear();
}

void CScoreConverter::SetInput(const PartInput* input) {
    if (input == nullptr)
        return;
    input_.instrument = input->instrument;
    input_.maxTracks = input->maxTracks;
    input_.lowestNote = input->lowestNote;
    input_.highestNote = input->highestNote;
    // Nothing behind the terminator is ever read, so only the text itself is copied; a source
    // without a terminator in its buffer is cut at the buffer's end.
    const std::size_t length = strnlen(input->text, kMaxScoreText);
    std::memcpy(input_.text, input->text, length);
    input_.text[length] = '\0';
}

ConvResult CScoreConverter::Convert() {
    EventList& events = records_.events;
    ConvResult result = BeginEventList(input_, events);
    result |= ScanSource(input_, records_, input_.maxTracks);

    for (const auto& [blockId, track] : records_.tracks) {
        if (track == nullptr || blockId > 1) {
            result |= CONV_FAILED;
            continue;
        }
        TokenList& tokens = records_.tokens[blockId];
        ItemTimeline& items = records_.items[blockId];
        result |= TokenizeTrack(*track, tokens, records_);
        result |=
            InterpretTrack(tokens, items, input_.lowestNote, input_.highestNote, input_.instrument, records_);
        // A drum block's ties are joined before its keys are checked; any other block's as its
        // messages are built, in the pass that reads its items anyway.
        if (IsDrumSet(input_.instrument)) {
            result |= JoinTies(&items, records_);
            result |= CheckDrumRange(items, input_.instrument, records_);
        }
    }

    result |= BuildEvents(records_.items, records_);
    return result;
}

void CScoreConverter::GetFirstError(ErrorSpan& span, std::uint32_t& count) const {
    count = static_cast<std::uint32_t>(records_.errors.Count());
    span = records_.errors.Empty() ? ErrorSpan{} : records_.errors.begin()->second;
}

} // namespace zezi
