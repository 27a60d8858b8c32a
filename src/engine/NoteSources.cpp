// Note side table: the notes' messages and the finished event list in; source bytes, record indices and times
// per note out.
#include "engine/NoteSources.h"

#include "engine/ConversionRecords.h"

#include <algorithm>

namespace {

bool IsNoteOnMessage(const MidiMessage& m) {
    return (m.status & 0xF0) == 0x90;
}
bool IsNoteOffMessage(const MidiMessage& m) {
    return (m.status & 0xF0) == 0x80;
}

// The records of one class (note-on or note-off) of a finished list, in list order, and the time
// of every record.
struct ListIndex {
    std::vector<std::uint32_t> ons;
    std::vector<std::uint32_t> offs;
    std::vector<std::uint32_t> timeMs;

    explicit ListIndex(const EventList& events) {
        timeMs.reserve(events.count);
        ons.reserve(events.count / 2);
        offs.reserve(events.count / 2);
        std::uint32_t time = 0;
        for (std::uint32_t i = 0; i < events.count && !IsEndRecord(events[i]); ++i) {
            time += events[i].delta;
            timeMs.push_back(time);
            if (IsNoteOnMessage(events[i].message))
                ons.push_back(i);
            else if (IsNoteOffMessage(events[i].message))
                offs.push_back(i);
        }
    }
};

} // namespace

const NoteSource* NoteSourceTable::OfEvent(std::uint32_t onEvent) const {
    const auto found =
        std::lower_bound(notes_.begin(), notes_.end(), onEvent,
                         [](const NoteSource& note, std::uint32_t e) { return note.onEvent < e; });
    return found != notes_.end() && found->onEvent == onEvent ? &*found : nullptr;
}

const NoteSource* NoteSourceTable::AtOrAfter(std::uint32_t pos) const {
    const NoteSource* under = nullptr;
    const NoteSource* after = nullptr;
    for (const NoteSource& note : notes_) {
        if (note.start <= pos && pos < note.End()) {
            if (under == nullptr || note.start > under->start)
                under = &note;
        } else if (note.start > pos && (after == nullptr || note.start < after->start)) {
            after = &note;
        }
    }
    return under != nullptr ? under : after;
}

void NoteSourceTable::AddBuilt(std::uint32_t start, std::uint32_t length, std::size_t onRecord,
                               std::size_t offRecord) {
    NoteSource note;
    note.start = start;
    note.length = length;
    note.onEvent = static_cast<std::uint32_t>(onRecord);
    note.offEvent = static_cast<std::uint32_t>(offRecord);
    notes_.push_back(note);
}

void IndexNoteSources(const ConversionRecords& records, const EventList& events, NoteSourceTable& table) {
    std::vector<NoteSource>& notes = table.notes_;
    if (notes.empty())
        return;
    // Each note message's place among the messages of its class, by its record in the pool.
    std::vector<std::uint32_t> ordinal(records.messagePool.Used(), kNoEvent);
    std::uint32_t ons = 0;
    std::uint32_t offs = 0;
    for (const auto& [time, message] : records.messages) {
        if (message == nullptr)
            continue;
        if (IsNoteOnMessage(*message))
            ordinal[records.messagePool.IndexOf(message)] = ons++;
        else if (IsNoteOffMessage(*message))
            ordinal[records.messagePool.IndexOf(message)] = offs++;
    }

    const ListIndex list(events);
    for (NoteSource& note : notes) {
        const std::uint32_t on = ordinal[note.onEvent];
        const std::uint32_t off = ordinal[note.offEvent];
        note.onEvent = on < list.ons.size() ? list.ons[on] : kNoEvent;
        note.offEvent = off < list.offs.size() ? list.offs[off] : kNoEvent;
        if (note.onEvent == kNoEvent)
            continue;
        note.onMs = list.timeMs[note.onEvent];
        note.offMs = note.offEvent != kNoEvent ? list.timeMs[note.offEvent] : note.onMs;
    }
    // Dropped by the full list.
    std::erase_if(notes, [](const NoteSource& note) { return note.onEvent == kNoEvent; });
}
