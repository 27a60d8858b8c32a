// Message timeline in; channel-0 MIDI events with millisecond deltas and an end record out.
#pragma once

#include "engine/ConvResult.h"
#include "engine/PageMapping.h"
#include "engine/Records.h"

#include <cstdint>
#include <memory>

namespace zezi {

inline constexpr std::size_t kEventCapacity = 40010; // the end record included

struct MidiEvent {
    std::uint32_t delta = 0; // milliseconds since the previous record
    MidiMessage message;
};

inline constexpr MidiMessage kEndMessage{0xFF, 0x2F, 0x00, 0x00};

inline bool IsEndRecord(const MidiEvent& event) {
    return event.message == kEndMessage;
}

class EventList {
public:
    // With a mapping of its own, for a list used by itself.
    EventList();
    // The records taken from `pages`.
    explicit EventList(CPageMapping& pages);
    static constexpr std::size_t MappedBytes() { return CPageMapping::ArrayBytes<MidiEvent>(kEventCapacity); }

    std::uint16_t count = 0;

    // Appends a record; does nothing once the list holds kEventCapacity records.
    void Append(std::uint32_t delta, MidiMessage message);
    // For appending many records: the unused records behind the ones in use and how many there are;
    // Commit then counts the first `written` as in use.
    MidiEvent* Unused() { return records_ + count; }
    std::size_t UnusedCount() const { return kEventCapacity - count; }
    void Commit(std::size_t written) { count = static_cast<std::uint16_t>(count + written); }
    // Zeroes the records in use and sets the count to 0.
    void Clear();

    MidiEvent& operator[](std::size_t i) { return records_[i]; }
    const MidiEvent& operator[](std::size_t i) const { return records_[i]; }

private:
    std::unique_ptr<CPageMapping> ownPages_;
    // Zero as mapped; pages stay unbacked until written.
    MidiEvent* records_;
};

struct PartInput;

// Opening expression 100 and program change for the part's instrument.
ConvResult BeginEventList(const PartInput& input, EventList& events);
class MessageTimeline;
class NoteSourceTable;

// The finished timeline (opened on this list) as millisecond deltas, at equal times each note-off
// in front of the note-ons it follows, then the end record. The table's notes, as BuildMessages
// entered them, get their records and times; the notes whose note-on did not fit are removed.
ConvResult WriteEvents(MessageTimeline& messages, EventList& events, NoteSourceTable& table);

} // namespace zezi
