// Timed channel messages entered nearly in time order in; the same messages in time order, in an event list's
// unused records or (as a stream) written straight into it, out.
#pragma once

#include "engine/EventList.h"
#include "engine/NoteSources.h"
#include "engine/PageMapping.h"
#include "engine/Records.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

namespace zezi {

// The note table's entry a note-off belongs to; kNoNote for any other message.
inline constexpr std::uint32_t kNoNote = 0xFFFFFFFF;

// A part's messages at microsecond times, in the order of a multimap: by time, and at equal times
// in the order they were entered. Built right in the unused records of the event list, each
// record's delta holding its time until WriteEvents replaces it, so the messages are never copied;
// of all the messages entered, the earliest that fit in those records are kept.
// Messages come in time order or close to it. One entered with Add goes behind the last record
// (or, rarely, is moved to its place among them); a note-off, whose time lies ahead of the
// messages still to come, is entered with AddAhead and waits until a later message or Finish
// reaches its time.
class MessageTimeline {
public:
    // With a mapping of its own, for a timeline used by itself.
    MessageTimeline();
    // Its working arrays taken from `pages`.
    explicit MessageTimeline(CPageMapping& pages);
    static constexpr std::size_t MappedBytes() {
        return CPageMapping::ArrayBytes<std::uint32_t>(kEventCapacity) +
               CPageMapping::ArrayBytes<Waiting>(kEventCapacity);
    }

    // Starts empty in the unused records of `events`.
    void Open(EventList& events);
    // Forgets every message and the list it was opened on.
    void Clear();

    void Add(std::uint32_t time, MidiMessage message, std::uint32_t note = kNoNote) {
        PlaceWaitingUpTo(time);
        Place(time, message, note);
    }
    void AddAhead(std::uint32_t time, MidiMessage message, std::uint32_t note);
    // Places every waiting message; the records below are complete only after it.
    void Finish();

    bool empty() const { return count_ == 0 && firstWaiting_ == endWaiting_; }
    // The records placed so far, in time order: each delta holds the time in microseconds.
    std::size_t size() const { return count_; }
    const MidiEvent* Records() const { return records_; }
    // For each record, the note it is the note-off of (kNoNote for other messages).
    const std::uint32_t* NotesOfRecords() const { return noteOfRecord_; }

    // The same order written straight into an event list, waiting in this timeline's array.
    class Stream;

private:
    struct Waiting {
        std::uint32_t time;
        MidiMessage message;
        std::uint32_t note;
    };

    // Puts the message behind every record whose time is not above its own; the last record falls
    // off when the records are full, and a message behind all of them is not kept then.
    void Place(std::uint32_t time, MidiMessage message, std::uint32_t note) {
        if (count_ < room_ && time >= lastTime_) {
            records_[count_].delta = time;
            records_[count_].message = message;
            noteOfRecord_[count_] = note;
            ++count_;
            lastTime_ = time;
            return;
        }
        PlaceAmongRecords(time, message, note);
    }
    void PlaceAmongRecords(std::uint32_t time, MidiMessage message, std::uint32_t note);
    // With the wait as long as the unused records: moves it to the front of its array, or else
    // drops its last message when the new one comes before it; false when the new one is dropped.
    bool MakeRoomToWait(std::uint32_t time);
    // Enters the message into waiting[first, end), behind every one whose time is not above its
    // own: nearly always at the end or a place or two before it.
    static void InsertWaiting(Waiting* waiting, std::size_t first, std::size_t end, const Waiting& message) {
        std::size_t at = end;
        while (at > first && waiting[at - 1].time > message.time) {
            waiting[at] = waiting[at - 1];
            --at;
        }
        waiting[at] = message;
    }
    void PlaceWaitingUpTo(std::uint32_t time) {
        while (firstWaiting_ != endWaiting_ && waiting_[firstWaiting_].time <= time) {
            const Waiting& next = waiting_[firstWaiting_++];
            Place(next.time, next.message, next.note);
        }
    }

    MidiEvent* records_ = nullptr;
    std::size_t room_ = 0;
    std::size_t count_ = 0;
    std::uint32_t lastTime_ = 0; // of the last record; 0 while there is none
    std::unique_ptr<CPageMapping> ownPages_;
    // Both as mapped, unbacked until written: only the entries in use are read.
    std::uint32_t* noteOfRecord_;
    // [firstWaiting_, endWaiting_) in time order, equal times in the order entered; every time in
    // it is at or above the last record's. Never more than there are unused records: the latest
    // beyond that could never be kept.
    Waiting* waiting_;
    std::size_t firstWaiting_ = 0;
    std::size_t endWaiting_ = 0;
};

// The messages of a part straight into its event list, for as long as none comes before one
// already written: each is written as soon as nothing can come before it, the note-offs waiting
// in the timeline's array meanwhile. The records are those the timeline would hold, written as
// WriteEvents writes them; the notes are entered in the table as their note-ons are. Kept in a local while
// the messages are entered, as its writer is.
class MessageTimeline::Stream {
public:
    Stream(MessageTimeline& timeline, EventList& events, NoteSourceTable& table)
        : writer_(events, table, NoteSourceTable::kCapacity), waiting_(timeline.waiting_) {}

    // At or after every message entered with Add before.
    void Add(std::uint32_t time, MidiMessage message) {
        WriteWaitingUpTo(time);
        writer_.Write(time, message, kNoNote);
    }
    // False, and nothing entered, when the time lies before the last message written (the stream
    // cannot take it back).
    bool AddAhead(std::uint32_t time, MidiMessage message, std::uint32_t note) {
        if (time < writer_.LastTime())
            return false;
        if (firstWaiting_ == endWaiting_) {
            firstWaiting_ = 0;
            endWaiting_ = 0;
        }
        // Room for all: only note-offs wait, and the message pool allows half as many as the
        // array holds.
        InsertWaiting(waiting_, firstWaiting_, endWaiting_++, Waiting{time, message, note});
        return true;
    }
    // Writes the waiting messages, then finishes the list as the writer does.
    void Finish(EventList& events, NoteSourceTable& table) {
        WriteWaitingUpTo(std::numeric_limits<std::uint32_t>::max());
        writer_.Finish(events, table);
    }

private:
    void WriteWaitingUpTo(std::uint32_t time) {
        while (firstWaiting_ != endWaiting_ && waiting_[firstWaiting_].time <= time) {
            const Waiting& next = waiting_[firstWaiting_++];
            writer_.Write(next.time, next.message, next.note);
        }
    }

    EventWriter writer_;
    Waiting* const waiting_;
    std::size_t firstWaiting_ = 0;
    std::size_t endWaiting_ = 0;
};
static_assert(kMessageCapacity / 2 <= kEventCapacity, "every note-off of a part can wait");

} // namespace zezi
