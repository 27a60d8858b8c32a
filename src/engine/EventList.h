// Messages in time order (a finished timeline, or as they are built) in; channel-0 MIDI events with
// millisecond deltas, the notes' records and times, and an end record out.
#pragma once

#include "engine/ConvResult.h"
#include "engine/NoteSources.h"
#include "engine/PageMapping.h"
#include "engine/Records.h"

#include <algorithm>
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
// Messages in time order at microsecond times in; records behind the list's own with millisecond
// deltas out, and each note's records and times in the note table. The dropped fractions of a
// millisecond are carried in single precision on purpose, so the carried milliseconds fall where
// they always have. Within one moment (a record with a nonzero delta and the zero-delta records
// behind it) the note-offs are sent before the note-ons they follow: each note-off goes in front
// of the note-ons directly before it, whose messages move up one record while the deltas stay;
// any other message is a wall that no note-off passes. Written records are moved only among
// themselves, so the messages may be read from the very records being written, each before it is
// written. Kept in a local while a part's messages are written, so its state stays in registers.
class EventWriter {
public:
    // The k-th note-on written is the k-th note of `table`, for the first `notes` note-ons; each of
    // those notes is in the table before its note-on is written.
    EventWriter(EventList& events, NoteSourceTable& table, std::size_t notes)
        : out_(events.Unused()), room_(events.UnusedCount()), first_(events.count),
          notes_(table.notes_.data()), noteCount_(std::min(notes, NoteSourceTable::kCapacity)) {
        for (std::uint32_t i = 0; i < first_; ++i)
            ms_ += events[i].delta;
    }

    // Appends the message; once the list is full, the message is dropped. `note` is the note a
    // note-off ends (its place in the table), anything for other messages.
    void Write(std::uint32_t time, MidiMessage message, std::uint32_t note) {
        if (written_ == room_)
            return;
        std::uint32_t delta = 0;
        // At the time before (most messages), nothing is added: the carry stays as it is.
        if (time != previous_) {
            const std::uint32_t d = time - previous_;
            delta = d / 1000;
            carry_ += static_cast<float>(d) * 0.001f - static_cast<float>(delta);
            previous_ = time;
        }
        if (carry_ > 1.0f) {
            delta += 1;
            carry_ -= 1.0f;
        }
        ms_ += delta;
        const std::size_t i = written_++;
        if (delta != 0)
            onRun_ = 0;
        const unsigned kind = message.status & 0xF0u;
        std::size_t at = i;
        if (kind == 0x80 && onRun_ != 0) {
            at = i - onRun_;
            out_[i].delta = delta;
            MoveOnRunUp(i);
            out_[at].message = message;
        } else {
            out_[i] = MidiEvent{delta, message};
        }
        if (kind == 0x90) {
            ++onRun_;
            if (ons_ < noteCount_) {
                NoteSource& on = notes_[ons_];
                on.onEvent = first_ + static_cast<std::uint32_t>(i);
                on.onMs = ms_;
                if (on.offEvent == kNoEvent)
                    on.offMs = ms_; // until its note-off is written, if it ever is
            }
            ++ons_;
        } else if (kind == 0x80) {
            if (note < noteCount_) {
                notes_[note].offEvent = first_ + static_cast<std::uint32_t>(at);
                notes_[note].offMs = ms_;
            }
        } else {
            onRun_ = 0;
        }
    }
    // The time of the last message written; 0 before the first.
    std::uint32_t LastTime() const { return previous_; }
    // Counts the written records as in use, then appends the end record; the notes whose note-on
    // did not fit (the last ones) leave the table.
    void Finish(EventList& events, NoteSourceTable& table) const {
        table.KeepFirst(ons_);
        events.Commit(written_);
        events.Append(0, kEndMessage);
    }

private:
    // The note-ons of the run in front of record `i` move up one record, with their notes. Every
    // member is used in place (nothing here is out of line), so the writer's state is never
    // taken to be changed by the records' stores.
    void MoveOnRunUp(std::size_t i) {
        for (std::size_t k = i; k > i - onRun_; --k)
            out_[k].message = out_[k - 1].message;
        for (std::size_t k = ons_ - onRun_; k < std::min(ons_, noteCount_); ++k)
            ++notes_[k].onEvent;
    }

    MidiEvent* out_;
    std::size_t room_;
    std::size_t written_ = 0;
    std::uint32_t first_; // the list's index of the first record written
    NoteSource* notes_;
    std::size_t noteCount_;
    std::uint32_t previous_ = 0;
    std::uint32_t ms_ = 0; // milliseconds from the list's start to the last record written
    float carry_ = 0.0f;
    std::size_t onRun_ = 0; // note-ons directly behind the last wall of the moment
    std::size_t ons_ = 0;   // note-ons so far
};

class MessageTimeline;

// The finished timeline (opened on this list) through an EventWriter, then the end record. The
// table's notes, as BuildMessages entered them, get their records and times.
ConvResult WriteEvents(MessageTimeline& messages, EventList& events, NoteSourceTable& table);

} // namespace zezi
