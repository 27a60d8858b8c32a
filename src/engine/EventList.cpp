// Event list: the message timeline (microseconds) in; channel messages with millisecond deltas and each
// note's records out.
#include "engine/EventList.h"

#include "engine/Instruments.h"
#include "engine/MessageTimeline.h"
#include "engine/NoteSources.h"

namespace zezi {

// Turns a part's timed messages into the finished event list. BeginEventList puts the opening
// records into an empty list; WriteEvents then continues behind them, since its writer starts at
// the current count, and closes with the end record. A list lives either in its own mapping or in
// one shared with the conversion.
EventList::EventList()
    : ownPages_(std::make_unique<CPageMapping>(MappedBytes())),
      records_(ownPages_->Take<MidiEvent>(kEventCapacity)) {}

EventList::EventList(CPageMapping& pages) : records_(pages.Take<MidiEvent>(kEventCapacity)) {}

void EventList::Append(std::uint32_t delta, MidiMessage message) {
    if (count >= kEventCapacity)
        return;
    records_[count].delta = delta;
    records_[count].message = message;
    ++count;
}

ConvResult BeginEventList(const PartInput& input, EventList& events) {
    events.Append(0, MidiMessage{0xB0, 0x0B, 100, 0});
    std::uint8_t program;
    // Drum sets are tested first: 200 and 201 would otherwise pass through the low byte as
    // programs above 127. A game value indexes its tone row, so 305 takes the first program of row
    // 5.
    if (IsDrumSet(input.instrument))
        program = 0;
    else if (IsGameInstrument(input.instrument))
        program = static_cast<std::uint8_t>(ToneTable[input.instrument - 300][0]);
    else
        program = static_cast<std::uint8_t>(input.instrument & 0xFF);
    events.Append(0, MidiMessage{0xC0, program, 0, 0});
    return CONV_OK;
}

ConvResult WriteEvents(MessageTimeline& messages, EventList& events, NoteSourceTable& table) {
    messages.Finish();
    // Through locals: the message stores could otherwise be taken to change the timeline.
    const MidiEvent* timed = messages.Records();
    const std::uint32_t* noteOfRecord = messages.NotesOfRecords();
    const std::size_t count = messages.size();
    EventWriter<TableNotes::kFirst> writer(events, table, table.size());
    // The timeline's delta field holds an absolute microsecond time here: 2500 after 0 is written
    // as 2 ms, with about 0.5 carried on.
    for (std::size_t i = 0; i < count; ++i)
        writer.Write(timed[i].delta, timed[i].message, noteOfRecord[i]);
    writer.Finish(events, table);
    return CONV_OK;
}

} // namespace zezi
