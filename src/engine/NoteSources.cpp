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

NoteSource* NoteSourceTable::Resize(std::size_t count) {
    notes_.assign(count, NoteSource{});
    return notes_.data();
}

void IndexNoteSources(const ConversionRecords& records, const EventList& events, NoteIndexScratch& scratch,
                      NoteSourceTable& table) {
    table.Clear();
    const std::size_t noteCount = records.noteMessages.size();
    if (noteCount == 0)
        return;
    NoteSource* notes = table.Resize(noteCount);
    for (std::size_t k = 0; k < noteCount; ++k) {
        const NoteMessages& note = records.noteMessages[k];
        notes[k].start = note.start;
        notes[k].length = note.length;
        scratch.noteOfMessage[records.messagePool.IndexOf(note.off)] = static_cast<std::uint32_t>(k);
    }
    // Within a moment OrderNoteOffs moves note-offs only past note-ons, so the k-th note-off of the
    // timeline is the k-th note-off record of the list, as for the note-ons.
    std::uint32_t offs = 0;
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
    table.Truncate(ons);
    for (std::size_t k = 0; k < ons; ++k)
        if (notes[k].offEvent == kNoEvent)
            notes[k].offMs = notes[k].onMs;
}
