// Note side table: the notes' messages and the finished event list in; source bytes, record indices and times
// per note out.
#include "engine/NoteSources.h"

#include "engine/ConversionRecords.h"

#include <algorithm>

namespace zezi {

namespace {

bool IsNoteOnMessage(const MidiMessage& m) {
    return (m.status & 0xF0) == 0x90;
}
bool IsNoteOffMessage(const MidiMessage& m) {
    return (m.status & 0xF0) == 0x80;
}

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

void IndexNoteSources(const ConversionRecords& records, const EventList& events, NoteIndexScratch& scratch,
                      NoteSourceTable& table) {
    NoteSourceTable::Notes& notes = table.notes_;
    if (notes.empty())
        return;
    // BuildMessages left each note's message records in its event fields.
    const std::size_t noteCount = notes.size();
    for (std::size_t k = 0; k < noteCount; ++k) {
        scratch.noteOfMessage[notes[k].offEvent] = static_cast<std::uint32_t>(k);
        notes[k].onEvent = kNoEvent;
        notes[k].offEvent = kNoEvent;
    }
    std::size_t offs = 0;
    for (const auto& [time, message] : records.messages)
        if (message != nullptr && IsNoteOffMessage(*message))
            scratch.noteOfOff[offs++] = scratch.noteOfMessage[records.messagePool.IndexOf(message)];

    std::uint32_t time = 0;
    std::size_t ons = 0;
    offs = 0;
    for (std::uint32_t i = 0; i < events.count && !IsEndRecord(events[i]); ++i) {
        time += events[i].delta;
        if (IsNoteOnMessage(events[i].message) && ons < noteCount) {
            notes[ons].onEvent = i;
            notes[ons].onMs = time;
            ++ons;
        } else if (IsNoteOffMessage(events[i].message) && offs < noteCount) {
            NoteSource& note = notes[scratch.noteOfOff[offs++]];
            note.offEvent = i;
            note.offMs = time;
        }
    }
    // The notes whose note-on the full list dropped are the last ones; a kept note whose note-off
    // was dropped ends where it starts.
    notes.resize(ons);
    for (NoteSource& note : notes)
        if (note.offEvent == kNoEvent)
            note.offMs = note.onMs;
}

} // namespace zezi
