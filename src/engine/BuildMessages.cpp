// Message building: the two blocks' item timelines in; channel messages at microsecond times, or the
// event list's records they make, out.
#include "engine/BuildMessages.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace zezi {

namespace {

// The MIDI note number of every pitch the fields can give, in two look-ups: the base of each
// noteId (noteId + 10, or 60 outside 2..109), then each sum of base, accidental and octave steps
// clamped into 12..119.
constexpr int kLowestSum = 12 - 128 - 12 * 128;
constexpr int kHighestSum = 119 + 127 + 12 * 127;
constexpr auto kNoteBase = [] {
    std::array<std::uint8_t, 256> base{};
    for (int id = -128; id < 128; ++id)
        base[static_cast<std::uint8_t>(id)] = static_cast<std::uint8_t>(id >= 2 && id <= 109 ? id + 10 : 60);
    return base;
}();
constexpr auto kClampedNote = [] {
    std::array<std::uint8_t, kHighestSum - kLowestSum + 1> note{};
    for (int sum = kLowestSum; sum <= kHighestSum; ++sum)
        note[static_cast<std::size_t>(sum - kLowestSum)] =
            static_cast<std::uint8_t>(std::clamp(sum, 12, 119));
    return note;
}();

} // namespace

std::int32_t MidiNoteNumber(const MusicItem& item) {
    const int sum = kNoteBase[static_cast<std::uint8_t>(item.noteId)] + item.accidental + 12 * item.octave;
    return kClampedNote[static_cast<std::size_t>(sum - kLowestSum)];
}

namespace {

// Where a message goes as it is built: the timeline, or straight into the event list.
struct ToTimeline {
    MessageTimeline& messages;
    void Add(std::uint32_t time, MidiMessage message) { messages.Add(time, message); }
    bool AddAhead(std::uint32_t time, MidiMessage message, std::uint32_t note) {
        messages.AddAhead(time, message, note);
        return true;
    }
    void Finish(ConversionRecords&) { messages.Finish(); }
};
struct ToEvents {
    MessageTimeline::Stream stream;
    void Add(std::uint32_t time, MidiMessage message) { stream.Add(time, message); }
    bool AddAhead(std::uint32_t time, MidiMessage message, std::uint32_t note) {
        return stream.AddAhead(time, message, note);
    }
    void Finish(ConversionRecords& records) { stream.Finish(records.events, records.notes); }
};

// Enters the messages of the blocks' items into the sink and finishes it; false, with the sink
// left unfinished, when it refused a message. The sink is this function's own, so that its state
// can stay in registers.
template <typename Sink>
bool EnterMessages(const ItemTimeline (&blocks)[2], Sink sink, ConversionRecords& records,
                   ConvResult& result) {
    // Per block: where it starts in the part's text, for the notes' source bytes, and its tempo.
    // Blocks are 0 and 1; an item of any other block counts as block 0's.
    std::uint32_t blockStart[2] = {0, 0};
    double tempo[2] = {120.0, 120.0};
    for (const auto& [blockId, track] : records.tracks)
        if (track != nullptr && blockId < 2)
            blockStart[blockId] = track->startOffset;
    const std::uint32_t textLength = records.textLength;
    // The note table's place of the next note built.
    auto nextNote = static_cast<std::uint32_t>(records.notes.size());
    // The blocks' items in time order, block 0's first at equal times.
    auto next0 = blocks[0].begin();
    auto next1 = blocks[1].begin();
    const auto end0 = blocks[0].end();
    const auto end1 = blocks[1].end();
    for (;;) {
        const bool fromBlock0 = next0 != end0 && (next1 == end1 || next0->first <= next1->first);
        if (!fromBlock0 && next1 == end1)
            break;
        const auto& [time, item] = fromBlock0 ? *next0++ : *next1++;
        if (item == nullptr) {
            result |= CONV_FAILED;
            continue;
        }
        const std::size_t block = item->blockId == 1 ? 1 : 0;
        // The message pool counts the messages: each takes one of its records, and a full pool
        // fails the conversion. Notes first: nearly every item is one.
        if (item->kind == ITEM_NOTE) {
            const bool on = records.messagePool.Acquire();
            if (!on || !records.messagePool.Acquire()) {
                result |= CONV_FAILED;
                continue;
            }
            const auto note = static_cast<std::uint8_t>(MidiNoteNumber(*item));
            const auto velocity = static_cast<std::uint8_t>(std::clamp<unsigned>(item->velocity, 1, 127));
            // Kept inside the part's text like every error span: a tuplet whose chord a full-width
            // character cuts places its later elements past their bytes, at worst past the end.
            const std::uint32_t start =
                std::min<std::uint32_t>(blockStart[block] + item->sourceOffset, textLength);
            records.notes.AddBuilt(start, std::min<std::uint32_t>(item->sourceLength, textLength - start));
            const std::uint32_t built = nextNote++;
            sink.Add(time, MidiMessage{0x90, note, velocity, 0});
            // Truncated, with no carried fraction: the note-off may fall up to a microsecond early.
            const double duration = static_cast<double>(item->lengthTicks) * 125000.0 / tempo[block];
            if (!sink.AddAhead(time + static_cast<std::uint32_t>(duration), MidiMessage{0x80, note, 0, 0},
                               built))
                return false;
        } else if (item->kind == ITEM_TEMPO) {
            // A tempo of 0 cannot be timed; the interpreter never makes one, so it is ignored.
            if (item->tempo > 0)
                tempo[block] = item->tempo;
        } else if (item->kind == ITEM_VOLUME || item->kind == ITEM_TONE) {
            if (!records.messagePool.Acquire()) {
                result |= CONV_FAILED;
                continue;
            }
            const auto low =
                static_cast<std::uint8_t>((item->kind == ITEM_VOLUME ? item->volume : item->program) & 0xFF);
            sink.Add(time, item->kind == ITEM_VOLUME ? MidiMessage{0xB0, 0x0B, low, 0}
                                                     : MidiMessage{0xC0, low, 0, 0});
        }
        // Rests, key, unit-length and velocity changes act inside the interpreter only.
    }
    sink.Finish(records);
    return true;
}

} // namespace

ConvResult BuildMessages(const ItemTimeline (&blocks)[2], MessageTimeline& messages,
                         ConversionRecords& records) {
    ConvResult result = CONV_OK;
    // Every message but a note-off goes behind the last record; the note-offs wait until their time
    // comes.
    EnterMessages(blocks, ToTimeline{messages}, records, result);
    return result;
}

ConvResult BuildEvents(const ItemTimeline (&blocks)[2], ConversionRecords& records) {
    EventList& events = records.events;
    const std::uint16_t opened = events.count;
    const std::size_t notesBefore = records.notes.size();
    const std::size_t messagesBefore = records.messagePool.InUse();
    ConvResult result = CONV_OK;
    if (EnterMessages(blocks, ToEvents{MessageTimeline::Stream(records.messages, events, records.notes)},
                      records, result))
        return result;
    // Everything the stream did is undone: the written records are forgotten (they are written
    // again), the notes built leave the table, and the messages return to the pool.
    events.count = opened;
    records.notes.KeepFirst(notesBefore);
    records.messagePool.ReleaseAll();
    while (records.messagePool.InUse() < messagesBefore)
        records.messagePool.Acquire();
    records.messages.Open(events);
    result = BuildMessages(blocks, records.messages, records);
    return result | WriteEvents(records.messages, events, records.notes);
}

} // namespace zezi
