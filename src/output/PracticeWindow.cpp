// A part's note table and text positions or a playback position in; performance times and sounding note
// ranges out.
#include "output/PracticeWindow.h"

#include "output/WorkspaceConversion.h"

#include <algorithm>

namespace zezi {

namespace {

// The part's notes, or none while they describe an older text (or there is no text to have any).
const NoteSourceTable* CurrentNotes(const CPartRecord& part) {
    if (part.NeedsConversion || part.Text().empty())
        return nullptr;
    return &part.Converter().GetNoteSources();
}

// The workspace starts every part this much into the performance.
int PerformanceTime(std::uint32_t noteMs) {
    return static_cast<int>(noteMs + kPartStartOffsetMs);
}

} // namespace

std::optional<int> NoteStartTime(const CPartRecord& part, std::uint32_t pos) {
    const NoteSourceTable* notes = CurrentNotes(part);
    const NoteSource* note = notes ? notes->AtOrAfter(pos) : nullptr;
    if (note == nullptr)
        return std::nullopt;
    return PerformanceTime(note->onMs);
}

std::optional<PlayWindow> SelectionWindow(const CPartRecord& part, std::uint32_t start, std::uint32_t end) {
    const NoteSourceTable* notes = CurrentNotes(part);
    if (notes == nullptr)
        return std::nullopt;
    std::optional<PlayWindow> window;
    for (const NoteSource& note : *notes) {
        if (note.start >= end || note.End() <= start)
            continue;
        const int on = PerformanceTime(note.onMs);
        const int off = PerformanceTime(note.offMs);
        if (!window)
            window = PlayWindow{on, off};
        window->from = std::min(window->from, on);
        window->to = std::max(window->to, off);
    }
    return window;
}

std::vector<ByteRange> SoundingNotes(const CPartRecord& part, int ms) {
    std::vector<ByteRange> sounding;
    const NoteSourceTable* notes = CurrentNotes(part);
    if (notes == nullptr)
        return sounding;
    for (const NoteSource& note : *notes) {
        if (PerformanceTime(note.onMs) > ms)
            break; // in note-on order: every later note starts later still
        if (ms < PerformanceTime(note.offMs))
            sounding.push_back({note.start, note.End()});
    }
    return sounding;
}

} // namespace zezi
