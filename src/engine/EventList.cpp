// Event list: the message timeline (microseconds) in, channel messages with millisecond deltas out.
#include "engine/EventList.h"

#include "engine/Instruments.h"

#include <cstring>
#include <utility>

namespace zezi {

namespace {

bool IsNoteOn(const MidiMessage& m) {
    return (m.status & 0xF0) == 0x90;
}
bool IsNoteOff(const MidiMessage& m) {
    return (m.status & 0xF0) == 0x80;
}

} // namespace

EventList::EventList()
    : ownPages_(std::make_unique<CPageMapping>(MappedBytes())),
      records_(ownPages_->Take<MidiEvent>(kEventCapacity)) {}

EventList::EventList(CPageMapping& pages) : records_(pages.Take<MidiEvent>(kEventCapacity)) {}

void EventList::Append(std::uint32_t delta, MidiMessage message) {
    if (count >= kEventCapacity)
        return;
    records_[count].delta = delta;
    records_[count].message = message;
    ++count;
}

void EventList::Clear() {
    if (count > 0)
        std::memset(static_cast<void*>(records_), 0, sizeof(MidiEvent) * count);
    count = 0;
}

ConvResult BeginEventList(const PartInput& input, EventList& events) {
    events.Append(0, MidiMessage{0xB0, 0x0B, 100, 0});
    std::uint8_t program;
    if (IsDrumSet(input.instrument))
        program = 0;
    else if (IsGameInstrument(input.instrument))
        program = static_cast<std::uint8_t>(ToneTable[input.instrument - 300][0]);
    else
        program = static_cast<std::uint8_t>(input.instrument & 0xFF);
    events.Append(0, MidiMessage{0xC0, program, 0, 0});
    return CONV_OK;
}

ConvResult WriteEvents(const MessageTimeline& messages, EventList& events) {
    ConvResult result = CONV_OK;
    std::uint32_t previous = 0;
    // The dropped fractions of a millisecond; single precision on purpose, so the carried
    // milliseconds fall where they always have.
    float carry = 0.0f;
    const float perMicrosecond = 0.001f;
    // Written through locals, so the count is not read back from the list after every record;
    // records beyond the capacity are dropped as Append drops them.
    MidiEvent* unused = events.Unused();
    const std::size_t room = events.UnusedCount();
    std::size_t written = 0;
    for (const auto& [time, message] : messages) {
        if (message == nullptr) {
            result |= CONV_FAILED;
            continue;
        }
        const std::uint32_t d = time - previous;
        std::uint32_t delta = d / 1000;
        carry += static_cast<float>(d) * perMicrosecond - static_cast<float>(delta);
        if (carry > 1.0f) {
            delta += 1;
            carry -= 1.0f;
        }
        if (written < room) {
            unused[written].delta = delta;
            unused[written].message = *message;
            ++written;
        }
        previous = time;
    }
    events.Commit(written);
    events.Append(0, kEndMessage);
    return result;
}

// Within one moment (a record with a nonzero delta and the zero-delta records behind it) every
// note-off that directly follows a note-on is moved in front of it, until none is left; any
// other message stays where it is and no note-off passes it. Stepping back one record after an
// exchange reaches the same arrangement as restarting at the moment's first record, since each
// exchange only affects its neighbours.
ConvResult OrderNoteOffs(EventList* events) {
    if (events == nullptr)
        return CONV_FAILED;
    EventList& list = *events;
    bool inRun = false;
    std::size_t runStart = 0;
    std::size_t i = 1;
    while (i < list.count) {
        if (IsEndRecord(list[i]))
            break;
        if (list[i].delta != 0) {
            inRun = false;
            runStart = 0;
            ++i;
            continue;
        }
        if (!inRun) {
            inRun = true;
            runStart = i;
        }
        if (IsNoteOff(list[i].message) && IsNoteOn(list[i - 1].message)) {
            std::swap(list[i].message, list[i - 1].message);
            if (i > runStart)
                --i;
            continue;
        }
        ++i;
    }
    return CONV_OK;
}

} // namespace zezi
