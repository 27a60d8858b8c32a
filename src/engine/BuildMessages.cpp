// Message building: the two blocks' item timelines in; channel messages at microsecond times, or the
// event list's records they make, out.
#include "engine/BuildMessages.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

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

// Each velocity an item can hold, kept inside 1..127.
constexpr auto kVelocity = [] {
    std::array<std::uint8_t, 256> velocity{};
    for (unsigned v = 0; v < 256; ++v)
        velocity[v] = static_cast<std::uint8_t>(std::clamp(v, 1u, 127u));
    return velocity;
}();

} // namespace

std::int32_t MidiNoteNumber(const MusicItem& item) {
    const int sum = kNoteBase[static_cast<std::uint8_t>(item.noteId)] + item.accidental + 12 * item.octave;
    return kClampedNote[static_cast<std::size_t>(sum - kLowestSum)];
}

namespace {

// Where the built messages go: the timeline, or straight into the event list.
struct ToTimeline {
    MessageTimeline& messages;
    NoteSourceTable* table; // nullptr when it is left unfilled
    bool Take(const BuiltMessage* built, const BuiltMessage* end) {
        for (; built != end; ++built) {
            const MidiMessage message = built->Message();
            if (!built->IsNote()) {
                messages.Add(built->Time(), message);
                continue;
            }
            const std::uint32_t note =
                table != nullptr ? table->AddBuilt(built->start, built->length) : kNoNote;
            messages.Add(built->Time(), message);
            messages.AddAhead(built->off, MidiMessage{0x80, message.data1, 0, 0}, note);
        }
        return true;
    }
    void Finish(ConversionRecords&) { messages.Finish(); }
};
struct ToEvents {
    MessageTimeline::Stream stream;
    bool Take(const BuiltMessage* built, const BuiltMessage* end) { return stream.Take(built, end); }
    void Finish(ConversionRecords& records) { stream.Finish(records.events, records.notes); }
};

// Enters the messages of the blocks' items into the sink and finishes it; false, with the sink
// left unfinished, when it refused a message. The messages are built a batch at a time and then
// handed over: each loop keeps its own state in registers. The sink is this function's own, so
// that its state can stay in registers.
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
    // The message pool counts the messages: each takes one of its records, and a full pool fails
    // the conversion. Its count is kept here while the items are walked, so it stays in a register,
    // and is handed back once they all are.
    auto messagePool = records.messagePool;
    constexpr std::size_t kBatch = 64;
    BuiltMessage batch[kBatch];
    // The blocks' items in time order, block 0's first at equal times.
    const ItemTimeline::value_type* next0 = std::to_address(blocks[0].begin());
    const ItemTimeline::value_type* next1 = std::to_address(blocks[1].begin());
    const ItemTimeline::value_type* const end0 = std::to_address(blocks[0].end());
    const ItemTimeline::value_type* const end1 = std::to_address(blocks[1].end());
    for (;;) {
        BuiltMessage* built = batch;
        for (; built != batch + kBatch;) {
            // While both blocks have items left, the earlier is picked without a branch: which
            // block's comes next follows the music and cannot be foreseen.
            const ItemTimeline::value_type* entry;
            if (next0 != end0 && next1 != end1) [[likely]] {
                const bool fromBlock0 = next0->first <= next1->first;
                entry = fromBlock0 ? next0 : next1;
                next0 += fromBlock0;
                next1 += !fromBlock0;
            } else if (next0 != end0) {
                entry = next0++;
            } else if (next1 != end1) {
                entry = next1++;
            } else {
                break;
            }
            const auto& [time, item] = *entry;
            if (item == nullptr) {
                result |= CONV_FAILED;
                continue;
            }
            const std::size_t block = item->blockId == 1 ? 1 : 0;
            // Notes first: nearly every item is one.
            if (item->kind == ITEM_NOTE) {
                const bool on = messagePool.Acquire();
                if (!on || !messagePool.Acquire()) {
                    result |= CONV_FAILED;
                    continue;
                }
                // Kept inside the part's text like every error span: a tuplet whose chord a
                // full-width character cuts places its later elements past their bytes, at worst
                // past the end.
                const std::uint32_t start =
                    std::min<std::uint32_t>(blockStart[block] + item->sourceOffset, textLength);
                // Truncated, with no carried fraction: the note-off may fall up to a microsecond early.
                const double duration = static_cast<double>(item->lengthTicks) * 125000.0 / tempo[block];
                *built++ = BuiltMessage{time, time + static_cast<std::uint32_t>(duration),
                                        MidiMessage{0x90, static_cast<std::uint8_t>(MidiNoteNumber(*item)),
                                                    kVelocity[item->velocity], 0},
                                        static_cast<std::uint16_t>(start),
                                        static_cast<std::uint16_t>(
                                            std::min<std::uint32_t>(item->sourceLength, textLength - start))};
            } else if (item->kind == ITEM_TEMPO) {
                // A tempo of 0 cannot be timed; the interpreter never makes one, so it is ignored.
                if (item->tempo > 0)
                    tempo[block] = item->tempo;
            } else if (item->kind == ITEM_VOLUME || item->kind == ITEM_TONE) {
                if (!messagePool.Acquire()) {
                    result |= CONV_FAILED;
                    continue;
                }
                const auto low = static_cast<std::uint8_t>(
                    (item->kind == ITEM_VOLUME ? item->volume : item->program) & 0xFF);
                *built++ = BuiltMessage{time, 0,
                                        item->kind == ITEM_VOLUME ? MidiMessage{0xB0, 0x0B, low, 0}
                                                                  : MidiMessage{0xC0, low, 0, 0}};
            }
            // Rests, key, unit-length and velocity changes act inside the interpreter only.
        }
        if (!sink.Take(batch, built))
            return false;
        if (built != batch + kBatch)
            break;
    }
    sink.Finish(records);
    records.messagePool = messagePool;
    return true;
}

} // namespace

ConvResult BuildMessages(const ItemTimeline (&blocks)[2], MessageTimeline& messages,
                         ConversionRecords& records) {
    ConvResult result = CONV_OK;
    // Every message but a note-off goes behind the last record; the note-offs wait until their time
    // comes.
    EnterMessages(blocks, ToTimeline{messages, records.fillNoteSources ? &records.notes : nullptr}, records,
                  result);
    return result;
}

ConvResult BuildEvents(const ItemTimeline (&blocks)[2], ConversionRecords& records) {
    EventList& events = records.events;
    ConvResult result = CONV_OK;
    if (EnterMessages(blocks,
                      ToEvents{MessageTimeline::Stream(records.messages, events, records.notes,
                                                       records.fillNoteSources)},
                      records, result))
        return result;
    // The stream counts nothing as taken before it finishes: the records and notes it wrote lie
    // behind the list's and the table's counts, and are written again, and the pool's count is as
    // it was.
    records.messages.Open(events);
    result = BuildMessages(blocks, records.messages, records);
    return result | WriteEvents(records.messages, events, records.notes);
}

} // namespace zezi
