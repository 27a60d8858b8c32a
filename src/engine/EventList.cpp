// Event list: the message timeline (microseconds) in; channel messages with millisecond deltas and each
// note's records out.
#include "engine/EventList.h"

#include "engine/Instruments.h"
#include "engine/MessageTimeline.h"
#include "engine/NoteSources.h"

#include <algorithm>
#include <cstring>

namespace zezi {

namespace {

bool IsNoteOn(const MidiMessage& m) {
    return (m.status & 0xF0) == 0x90;
}
bool IsNoteOff(const MidiMessage& m) {
    return (m.status & 0xF0) == 0x80;
}

} // namespace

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

void EventList::Clear() {
    if (count > 0)
        std::memset(static_cast<void*>(records_), 0, sizeof(MidiEvent) * count);
    count = 0;
}

ConvResult BeginEventList(const PartInput& input, EventList& events) {
    events.Append(0, MidiMessage{0xB0, 0x0B, 100, 0});
    std::uint8_t program;
    if (IsDrumSet(input.instrument))
        program = 0;
    else if (IsGameInstrument(input.instrument))
        program = static_cast<std::uint8_t>(ToneTable[input.instrument - 300][0]);
    else
        program = static_cast<std::uint8_t>(input.instrument & 0xFF);
    events.Append(0, MidiMessage{0xC0, program, 0, 0});
    return CONV_OK;
}

// The dropped fractions of a millisecond are carried in single precision on purpose, so the
// carried milliseconds fall where they always have. Within one moment (a record with a nonzero
// delta and the zero-delta records behind it) the note-offs are sent before the note-ons they
// follow: each note-off goes in front of the note-ons directly before it, whose messages move up
// one record while the deltas stay; any other message is a wall that no note-off passes. Written
// records are moved only among themselves, so this works in place over the timeline's records.
ConvResult WriteEvents(MessageTimeline& messages, EventList& events, NoteSourceTable& table) {
    messages.Finish();
    // Through locals: the message stores could otherwise be taken to change any of the containers.
    const MidiEvent* timed = messages.Records();
    const std::uint32_t* noteOfRecord = messages.NotesOfRecords();
    NoteSourceTable::Notes& notes = table.notes_;
    NoteSource* note = notes.data();
    const std::size_t noteCount = notes.size();
    MidiEvent* out = events.Unused();
    const std::size_t written = std::min(messages.size(), events.UnusedCount());
    const auto first = static_cast<std::uint32_t>(events.count);
    std::uint32_t ms = 0;
    for (std::uint32_t i = 0; i < first; ++i)
        ms += events[i].delta;

    std::uint32_t previous = 0;
    float carry = 0.0f;
    const float perMicrosecond = 0.001f;
    std::size_t onRun = 0; // note-ons directly behind the last wall of the moment
    std::size_t ons = 0;   // note-ons so far; the k-th is the k-th note's, while there are notes
    for (std::size_t i = 0; i < written; ++i) {
        const std::uint32_t time = timed[i].delta;
        const MidiMessage message = timed[i].message;
        const std::uint32_t d = time - previous;
        std::uint32_t delta = d / 1000;
        carry += static_cast<float>(d) * perMicrosecond - static_cast<float>(delta);
        if (carry > 1.0f) {
            delta += 1;
            carry -= 1.0f;
        }
        previous = time;
        ms += delta;
        out[i].delta = delta;
        if (delta != 0)
            onRun = 0;
        if (IsNoteOn(message)) {
            ++onRun;
            out[i].message = message;
            if (ons < noteCount) {
                note[ons].onEvent = first + static_cast<std::uint32_t>(i);
                note[ons].onMs = ms;
                if (note[ons].offEvent == kNoEvent)
                    note[ons].offMs = ms; // until its note-off is written, if it ever is
            }
            ++ons;
        } else if (IsNoteOff(message)) {
            const std::uint32_t noteOf = noteOfRecord[i];
            const std::size_t at = i - onRun;
            if (onRun != 0) {
                for (std::size_t k = i; k > at; --k)
                    out[k].message = out[k - 1].message;
                for (std::size_t k = ons - onRun; k < std::min(ons, noteCount); ++k)
                    ++note[k].onEvent;
            }
            out[at].message = message;
            if (noteOf < noteCount) {
                note[noteOf].offEvent = first + static_cast<std::uint32_t>(at);
                note[noteOf].offMs = ms;
            }
        } else {
            onRun = 0;
            out[i].message = message;
        }
    }
    // The notes whose note-on did not fit are the last ones.
    notes.resize(std::min(ons, noteCount));
    events.Commit(written);
    events.Append(0, kEndMessage);
    return CONV_OK;
}

} // namespace zezi
