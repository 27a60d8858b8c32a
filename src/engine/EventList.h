// Messages in time order (a finished timeline, or as they are built) in; channel-0 MIDI events with
// millisecond deltas, the notes' records and times, and an end record out.
#pragma once

#include "engine/ConvResult.h"
#include "engine/NoteSources.h"
#include "engine/PageMapping.h"
#include "engine/Records.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// A message as the 32-bit word it is kept in: handled as one word, the compiler does not take it
// apart into its bytes and put it together again.
inline std::uint32_t MessageWord(MidiMessage message) {
    std::uint32_t word;
    std::memcpy(&word, &message, sizeof word);
    return word;
}

// The same word put together from a message's three bytes (each below 256), without building the
// message in memory first.
constexpr std::uint32_t MessageWord(std::uint32_t status, std::uint32_t data1, std::uint32_t data2) {
    static_assert(std::endian::native == std::endian::little, "a message's first byte is its word's lowest");
    return status | data1 << 8 | data2 << 16;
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
    // Sets the count to 0. The records keep what they held: every writer fills a record before
    // anything reads it, and a finished list ends with its end record, where readers stop.
    void Clear() { count = 0; }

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
template <TableNotes kNotes> class EventWriter {
public:
    // The k-th note-on written is the k-th note of `table`: for every note-on (kAll: no part has
    // more notes than the table has room for), none (kNone), or the first `notes` (kFirst, none past
    // the table's capacity).
    EventWriter(EventList& events, NoteSourceTable& table, std::size_t notes = 0)
        : records_(&events[0]), next_(events.count), notes_(table.notes_),
          noteCount_(std::min(notes, NoteSourceTable::kCapacity)) {
        for (std::size_t record = 0; record != next_; ++record)
            ms_ += records_[record].delta;
    }

    // Appends the message; once the list is full, the message is dropped. `note` is the note a
    // note-off ends (its place in the table), anything for other messages. Each note of the table
    // is in it before its note-on is written.
    void Write(std::uint32_t time, MidiMessage message, std::uint32_t note) {
        const unsigned kind = message.status & 0xF0u;
        const std::uint32_t word = MessageWord(message);
        if (kind == 0x90) {
            if (!WriteOn(time, word) || !InTable(ons_ - 1))
                return;
            NoteSource& on = notes_[ons_ - 1];
            on.onEvent = next_ - 1;
            on.onMs = ms_;
            if (on.offEvent == kNoEvent)
                on.offMs = ms_; // until its note-off is written, if it ever is
        } else if (kind == 0x80) {
            WriteNoteOff(time, word, note);
        } else {
            WriteWall(time, word);
        }
    }
    // The messages as words (MessageWord). A note-on whose note is entered in the table here: its
    // source bytes, its record and its time, and its note-off's once that is written. For a writer
    // whose list never fills, which hands every note-off to WriteNoteOff: a dropped note-off would
    // leave its note's note-off fields as they were.
    [[gnu::always_inline]] void WriteNoteOn(std::uint32_t time, std::uint32_t message, std::uint32_t start,
                                            std::uint32_t length) {
        if (!WriteOn(time, message) || !InTable(ons_ - 1))
            return;
        NoteSource& on = notes_[ons_ - 1];
        on.start = start;
        on.length = length;
        on.onEvent = next_ - 1;
        on.onMs = ms_;
    }
    [[gnu::always_inline]] void WriteNoteOff(std::uint32_t time, std::uint32_t message, std::uint32_t note) {
        if (Full())
            return;
        std::uint32_t at = next_++;
        StoreMessage(at, message);
        records_[at].delta = Advance(time);
        if (onRun_ != 0) [[unlikely]] {
            MoveOnRunUp(records_ + at, onRun_, notes_, ons_, noteCount_);
            at -= onRun_;
            StoreMessage(at, message);
        }
        if (InTable(note)) {
            notes_[note].offEvent = at;
            notes_[note].offMs = ms_;
        }
    }
    // Any other message: a wall that no note-off passes.
    [[gnu::always_inline]] void WriteWall(std::uint32_t time, std::uint32_t message) {
        if (Full())
            return;
        StoreMessage(next_, message);
        records_[next_++].delta = Advance(time);
        onRun_ = 0;
    }

    bool Full() const { return next_ == kEventCapacity; }
    // The time of the last message written; 0 before the first.
    std::uint32_t LastTime() const { return previous_; }
    // The note-ons written so far.
    std::uint32_t NoteOns() const { return ons_; }
    // Counts the written records as in use, then appends the end record; the notes whose note-on
    // did not fit (the last ones) leave the table, and every note the writer entered is in it.
    void Finish(EventList& events, NoteSourceTable& table) const {
        if constexpr (kNotes == TableNotes::kAll)
            table.count_ = ons_;
        else
            table.count_ = std::min<std::size_t>(ons_, noteCount_);
        events.Commit(next_ - events.count);
        events.Append(0, kEndMessage);
    }

private:
    bool InTable(std::size_t note) const {
        if constexpr (kNotes == TableNotes::kAll)
            return true;
        else if constexpr (kNotes == TableNotes::kNone)
            return false;
        else
            return note < noteCount_;
    }
    // The delta of a record at `time`, with the carried fractions; the time becomes the last one.
    // A new moment starts at a nonzero delta. Without a branch, as whether the time moves on and
    // whether the carry passes a millisecond follow the music: at the time before, exactly 0 is
    // added to the carry, which leaves it as it is.
    [[gnu::always_inline]] std::uint32_t Advance(std::uint32_t time) {
        const std::uint32_t d = time - previous_;
        std::uint32_t delta = d / 1000;
        carry_ += static_cast<float>(d) * 0.001f - static_cast<float>(delta);
        previous_ = time;
        const bool over = carry_ > 1.0f;
        delta += over;
        carry_ -= static_cast<float>(over);
        ms_ += delta;
        onRun_ &= -static_cast<std::uint32_t>(delta == 0);
        return delta;
    }
    // Writes a note-on behind the others; false when the list is full. Its note is the last of the
    // note-ons counted.
    [[gnu::always_inline]] bool WriteOn(std::uint32_t time, std::uint32_t message) {
        if (Full())
            return false;
        StoreMessage(next_, message);
        records_[next_++].delta = Advance(time);
        ++onRun_;
        ++ons_;
        return true;
    }
    // The message is stored before the delta is worked out: stored side by side, the two would be
    // put together into one word first, which takes more instructions than it saves.
    void StoreMessage(std::uint32_t record, std::uint32_t message) {
        std::memcpy(static_cast<void*>(&records_[record].message), &message, sizeof message);
    }
    // The `run` note-ons in front of `record` move up one record, with their notes (the last `run`
    // of the `ons` written, those that are in the table). Static, so that the writer's state is
    // never taken to be seen by it and can stay in registers.
    [[gnu::noinline]] static void MoveOnRunUp(MidiEvent* record, std::uint32_t run, NoteSource* table,
                                              std::uint32_t ons, std::size_t notes) {
        for (MidiEvent* k = record; k != record - run; --k)
            k->message = (k - 1)->message;
        if constexpr (kNotes != TableNotes::kNone)
            for (std::uint32_t k = ons - run; k < ons && (kNotes == TableNotes::kAll || k < notes); ++k)
                ++table[k].onEvent;
    }

    MidiEvent* const records_; // the list's first record
    std::uint32_t next_;       // the next record written
    NoteSource* const notes_;
    const std::size_t noteCount_; // kFirst's
    std::uint32_t previous_ = 0;
    std::uint32_t ms_ = 0; // milliseconds from the list's start to the last record written
    float carry_ = 0.0f;
    std::uint32_t onRun_ = 0; // note-ons directly behind the last wall of the moment
    std::uint32_t ons_ = 0;   // note-ons so far
};

class MessageTimeline;

// The finished timeline (opened on this list) through an EventWriter, then the end record. The
// table's notes, as BuildMessages entered them, get their records and times.
ConvResult WriteEvents(MessageTimeline& messages, EventList& events, NoteSourceTable& table);

} // namespace zezi
