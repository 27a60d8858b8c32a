// Timed channel messages entered nearly in time order in; the same messages in time order, in an event list's
// unused records, out.
#include "engine/MessageTimeline.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zezi {

MessageTimeline::MessageTimeline()
    : ownPages_(std::make_unique<CPageMapping>(MappedBytes())),
      noteOfRecord_(ownPages_->Take<std::uint32_t>(kEventCapacity)),
      waiting_(ownPages_->Take<Waiting>(kEventCapacity)),
      noteOffs_(ownPages_->Take<std::uint64_t>(kNoteOffRoom)) {}

MessageTimeline::MessageTimeline(CPageMapping& pages)
    : noteOfRecord_(pages.Take<std::uint32_t>(kEventCapacity)), waiting_(pages.Take<Waiting>(kEventCapacity)),
      noteOffs_(pages.Take<std::uint64_t>(kNoteOffRoom)) {}

void MessageTimeline::Open(EventList& events) {
    records_ = events.Unused();
    room_ = events.UnusedCount();
    count_ = 0;
    lastTime_ = 0;
    firstWaiting_ = 0;
    endWaiting_ = 0;
}

void MessageTimeline::Clear() {
    records_ = nullptr;
    room_ = 0;
    count_ = 0;
    lastTime_ = 0;
    firstWaiting_ = 0;
    endWaiting_ = 0;
}

void MessageTimeline::AddAhead(std::uint32_t time, MidiMessage message, std::uint32_t note) {
    // Every waiting time is at or above the last record's, so a message before that record also
    // comes before every waiting one: it is placed at once.
    if (time < lastTime_) {
        PlaceAmongRecords(time, message, note);
        return;
    }
    if (firstWaiting_ == endWaiting_) {
        firstWaiting_ = 0;
        endWaiting_ = 0;
    }
    if (endWaiting_ == room_ && !MakeRoomToWait(time))
        return;
    InsertWaiting(waiting_, firstWaiting_, endWaiting_++, Waiting{time, message, note});
}

bool MessageTimeline::MakeRoomToWait(std::uint32_t time) {
    if (room_ == 0)
        return false;
    if (firstWaiting_ > 0) {
        std::memmove(static_cast<void*>(waiting_), waiting_ + firstWaiting_,
                     (endWaiting_ - firstWaiting_) * sizeof(Waiting));
        endWaiting_ -= firstWaiting_;
        firstWaiting_ = 0;
        return true;
    }
    // As many wait as there are unused records: the latest of them, or the new message when it
    // is not before it, could never be kept.
    if (time >= waiting_[endWaiting_ - 1].time)
        return false;
    --endWaiting_;
    return true;
}

void MessageTimeline::Finish() {
    PlaceWaitingUpTo(std::numeric_limits<std::uint32_t>::max());
}

void MessageTimeline::PlaceAmongRecords(std::uint32_t time, MidiMessage message, std::uint32_t note) {
    const auto at = static_cast<std::size_t>(
        std::upper_bound(records_, records_ + count_, time,
                         [](std::uint32_t t, const MidiEvent& record) { return t < record.delta; }) -
        records_);
    if (at >= room_)
        return;
    const std::size_t moved = std::min(count_, room_ - 1) - at;
    std::memmove(static_cast<void*>(records_ + at + 1), records_ + at, moved * sizeof(MidiEvent));
    std::memmove(noteOfRecord_ + at + 1, noteOfRecord_ + at, moved * sizeof(std::uint32_t));
    records_[at].delta = time;
    records_[at].message = message;
    noteOfRecord_[at] = note;
    count_ = std::min(count_ + 1, room_);
    lastTime_ = records_[count_ - 1].delta;
}

} // namespace zezi
