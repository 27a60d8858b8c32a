// Timed channel messages entered nearly in time order in; the same messages in time order, in an event list's
// unused records or (as a stream) written straight into it, out.
#pragma once

#include "engine/EventList.h"
#include "engine/NoteSources.h"
#include "engine/PageMapping.h"
#include "engine/Records.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    // The stream's waiting note-offs, with three keys in front of them and one behind: a note takes
    // two of the message pool's records, so at most half as many wait.
    static constexpr std::size_t kNoteOffRoom = kMessageCapacity / 2 + 4;
    static constexpr std::size_t MappedBytes() {
        return CPageMapping::ArrayBytes<std::uint32_t>(kEventCapacity) +
               CPageMapping::ArrayBytes<Waiting>(kEventCapacity) +
               CPageMapping::ArrayBytes<std::uint64_t>(kNoteOffRoom);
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

    // The same order written straight into an event list, waiting in this timeline's array; the
    // notes entered in the table unless it is left unfilled.
    template <bool kFillTable> class Stream;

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
    // The stream's, unbacked until written.
    std::uint64_t* noteOffs_;
};

// The messages of a part straight into its event list, for as long as none comes before one
// already written: each is written as soon as nothing can come before it, the note-offs waiting
// meanwhile. The records are those the timeline would hold, written as WriteEvents writes them;
// each note is entered in the (empty) table as its note-on is written, unless the table is left
// unfilled. Kept in a local while the messages are entered, as its writer is.
template <bool kFillTable> class MessageTimeline::Stream {
public:
    Stream(MessageTimeline& timeline, EventList& events, NoteSourceTable& table)
        : writer_(events, table), offs_(timeline.noteOffs_) {
        std::fill(offs_, firstOff_, 0);
        *endOff_ = kNoOff;
    }

    // The waiting note-offs at or before `time`, which go before a message at that time: each
    // key lies below the time in the upper half with the lower half above every key's.
    [[gnu::always_inline]] void WriteNoteOffsDueBy(std::uint32_t time) {
        const std::uint64_t due = static_cast<std::uint64_t>(time) << 32 | 0xFFFFFFFEu;
        while (*firstOff_ <= due)
            WriteNoteOff(*firstOff_++);
    }
    // A note-on at a time the note-offs were written up to, its note-off waiting for its time;
    // false when the note-off lies before the last message written (the stream cannot take it
    // back).
    [[gnu::always_inline]] bool TakeNote(std::uint32_t time, std::uint32_t off, std::uint32_t pitch,
                                         std::uint32_t velocity, std::uint32_t start, std::uint32_t length) {
        writer_.WriteNoteOn(time, MessageWord(0x90, pitch, velocity), start, length);
        if (off < writer_.LastTime())
            return false;
        // Once the list is full, a note-off could only be dropped.
        if (!writer_.Full())
            Wait(static_cast<std::uint64_t>(off) << 32 | (writer_.NoteOns() - 1) << 16 |
                 MessageWord(0x80, pitch, 0));
        return true;
    }
    // Any other message, at a time the note-offs were written up to.
    [[gnu::always_inline]] void TakeWall(std::uint32_t time, MidiMessage message) {
        writer_.WriteWall(time, MessageWord(message));
    }
    // Writes the waiting note-offs, then finishes the list as the writer does; false, with the list
    // left unfinished, when it is full: a note-off may have been dropped, and the note-on left its
    // note's note-off fields unwritten.
    bool Finish(EventList& events, NoteSourceTable& table) {
        while (firstOff_ != endOff_)
            WriteNoteOff(*firstOff_++);
        if (writer_.Full())
            return false;
        writer_.Finish(events, table);
        return true;
    }

private:
    // A waiting note-off as one key: its time, its note's place in the table and its message (as
    // its word, two bytes), so that the keys' order is the order of time and, at equal times, of
    // entry, and the message is written as it is found in the key.
    static constexpr std::uint64_t kNoOff = ~std::uint64_t{0}; // behind the last, above every key
    static constexpr std::size_t kKeysInFront = 3;             // as many as Wait passes without a branch
    static constexpr std::size_t kKeysPassed = 64; // note-offs written between two moves to the front

    [[gnu::always_inline]] void WriteNoteOff(std::uint64_t key) {
        writer_.WriteNoteOff(static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key & 0xFFFF),
                             static_cast<std::uint32_t>(key) >> 16);
    }
    // Two keys as the higher and the lower, picked by one comparison: the compiler makes two
    // selects of it, where it would make a branch of std::max and std::min on the same two keys.
    struct OrderedKeys {
        std::uint64_t higher;
        std::uint64_t lower;
    };
    static OrderedKeys Order(std::uint64_t a, std::uint64_t b) {
        const bool below = a < b;
        return {below ? b : a, below ? a : b};
    }
    // Moves the waiting keys, with the three in front of them and the one behind, to the front of
    // their array, so that it stays within a few cache lines: once kKeysPassed more have been
    // written, rather than a branch each time the wait is empty.
    void KeepKeysInFront() {
        std::memmove(offs_, firstOff_ - kKeysInFront,
                     static_cast<std::size_t>(endOff_ + 1 - (firstOff_ - kKeysInFront)) * sizeof *offs_);
        endOff_ = offs_ + kKeysInFront + (endOff_ - firstOff_);
        firstOff_ = offs_ + kKeysInFront;
    }
    // Enters a key behind every one that is not above it: nearly always at the end or a place or
    // two before it. Every key written before lies below it, so all keys from offs_ to endOff_ are
    // in order, the three in front of the waiting ones included (0 before the first is written).
    // The key passes the last three keys without a branch (how far it goes follows the music);
    // only a key below all three, rarely, is moved on further.
    [[gnu::always_inline]] void Wait(std::uint64_t key) {
        if (firstOff_ >= keepAt_) [[unlikely]]
            KeepKeysInFront();
        std::uint64_t* at = endOff_++;
        const std::uint64_t third = at[-3];
        const OrderedKeys pastLast = Order(key, at[-1]);
        at[0] = pastLast.higher;
        const OrderedKeys pastSecond = Order(pastLast.lower, at[-2]);
        at[-1] = pastSecond.higher;
        const OrderedKeys pastThird = Order(pastSecond.lower, third);
        at[-2] = pastThird.higher;
        at -= kKeysInFront;
        *at = pastThird.lower;
        if (key < third) [[unlikely]] {
            while (at[-1] > key) {
                *at = at[-1];
                --at;
            }
            *at = key;
        }
        *endOff_ = kNoOff;
    }

    EventWriter<kFillTable ? TableNotes::kAll : TableNotes::kNone> writer_;
    // [firstOff_, endOff_) in the order of their keys, kNoOff behind them.
    std::uint64_t* const offs_;
    std::uint64_t* firstOff_ = offs_ + kKeysInFront;
    std::uint64_t* endOff_ = offs_ + kKeysInFront;
    std::uint64_t* const keepAt_ = offs_ + kKeysInFront + kKeysPassed; // where KeepKeysInFront is due
};
static_assert(kEventCapacity < (1u << 16),
              "a note's place in the table (below its record's) fits in its note-off's key");
static_assert(kMessageCapacity / 2 <= NoteSourceTable::kCapacity,
              "each note takes two message records, so the table has room for every note the stream writes");

} // namespace zezi
