// Each sounding note's source bytes, as the messages are built, in; the note with its event records and times
// out, by record or by place in the text.
#pragma once

#include "engine/PageMapping.h"
#include "engine/Records.h"

#include <cstddef>
#include <cstdint>

namespace zezi {

// Which note-ons an EventWriter enters in the table: all, none, or the first so many.
enum class TableNotes { kAll, kNone, kFirst };
template <TableNotes> class EventWriter;

inline constexpr std::uint32_t kNoEvent = 0xFFFFFFFF;

// One sounding note of a part: where its text is and which records of the event list it made.
struct NoteSource {
    std::uint32_t start = 0;           // byte offset of the note's text in the part's text
    std::uint32_t length = 0;          // bytes; a tied chain spans its first note to its last
    std::uint32_t onEvent = 0;         // index of its note-on record in the event list
    std::uint32_t offEvent = kNoEvent; // index of its note-off record; kNoEvent when the full list dropped it
    std::uint32_t onMs = 0;            // milliseconds from the part's start as the deltas add up, before
    std::uint32_t offMs = 0;           // the workspace shifts the part (offMs = onMs without a note-off)

    std::uint32_t End() const { return start + length; }
};

// A part's notes in the order of their note-on records. Kept beside the event list, which it
// never changes, so the written MIDI bytes stay what they are.
class NoteSourceTable {
public:
    // At most one note an item: room for that many, taken from `pages`, which stay unbacked until
    // a note is written.
    static constexpr std::size_t kCapacity = kItemCapacity;
    explicit NoteSourceTable(CPageMapping& pages) : notes_(pages.Take<NoteSource>(kCapacity)) {}
    static constexpr std::size_t MappedBytes() { return CPageMapping::ArrayBytes<NoteSource>(kCapacity); }

    void Clear() { count_ = 0; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const NoteSource& operator[](std::size_t i) const { return notes_[i]; }
    const NoteSource* begin() const { return notes_; }
    const NoteSource* end() const { return notes_ + count_; }

    // The note whose note-on is record `onEvent` of the event list; nullptr when none is.
    const NoteSource* OfEvent(std::uint32_t onEvent) const;
    // The note whose text holds byte `pos` (of several, the one starting last), else the note whose
    // text starts first behind it; nullptr when there is neither.
    const NoteSource* AtOrAfter(std::uint32_t pos) const;

    // While the messages are built: a note with its source bytes, notes in the order of their
    // note-ons; an EventWriter gives it its records and times. Returns its place in the table
    // (kCapacity, with nothing entered, once the table is full).
    std::uint32_t AddBuilt(std::uint32_t start, std::uint32_t length) {
        if (count_ == kCapacity)
            return static_cast<std::uint32_t>(kCapacity);
        notes_[count_] = NoteSource{start, length};
        return static_cast<std::uint32_t>(count_++);
    }

private:
    template <TableNotes> friend class EventWriter;
    NoteSource* const notes_;
    std::size_t count_ = 0;
};

} // namespace zezi
