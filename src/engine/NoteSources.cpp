// Note side table: each sounding note's source bytes in; the note with its event records and times out, by
// record or by place in the text.
#include "engine/NoteSources.h"

#include <algorithm>

namespace zezi {

const NoteSource* NoteSourceTable::OfEvent(std::uint32_t onEvent) const {
    const auto found = std::lower_bound(
        begin(), end(), onEvent, [](const NoteSource& note, std::uint32_t e) { return note.onEvent < e; });
    return found != end() && found->onEvent == onEvent ? found : nullptr;
}

const NoteSource* NoteSourceTable::AtOrAfter(std::uint32_t pos) const {
    const NoteSource* under = nullptr;
    const NoteSource* after = nullptr;
    for (const NoteSource& note : *this) {
        if (note.start <= pos && pos < note.End()) {
            if (under == nullptr || note.start > under->start)
                under = &note;
        } else if (note.start > pos && (after == nullptr || note.start < after->start)) {
            after = &note;
        }
    }
    return under != nullptr ? under : after;
}

} // namespace zezi
