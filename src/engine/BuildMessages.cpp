// Message building: the two blocks' item timelines in; channel messages at microsecond times, or the
// event list's records they make, out.
#include "engine/BuildMessages.h"

#include "engine/TieJoin.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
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

// Where the built messages go: the timeline, or straight into the event list. Each message's time
// is handed over first (ReachTime), then the message: Note takes a note-on (its pitch and
// velocity) with its note-off's time and its note's source bytes, and is false when it refused
// them; Wall takes any other message; Finish is false when it cannot finish what it took.
struct ToTimeline {
    MessageTimeline& messages;
    NoteSourceTable* table; // nullptr when it is left unfilled
    bool Note(std::uint32_t time, std::uint32_t off, std::uint8_t pitch, std::uint8_t velocity,
              std::uint32_t start, std::uint32_t length) {
        const std::uint32_t note = table != nullptr ? table->AddBuilt(start, length) : kNoNote;
        messages.Add(time, MidiMessage{0x90, pitch, velocity, 0});
        messages.AddAhead(off, MidiMessage{0x80, pitch, 0, 0}, note);
        return true;
    }
    void ReachTime(std::uint32_t) {}
    void Wall(std::uint32_t time, MidiMessage message) { messages.Add(time, message); }
    bool Finish(ConversionRecords&) {
        messages.Finish();
        return true;
    }
};
template <bool kFillTable> struct ToEvents {
    MessageTimeline::Stream<kFillTable> stream;
    // Done before the message's fields are worked out, so that they need not be kept meanwhile.
    [[gnu::always_inline]] void ReachTime(std::uint32_t time) { stream.WriteNoteOffsDueBy(time); }
    [[gnu::always_inline]] bool Note(std::uint32_t time, std::uint32_t off, std::uint8_t pitch,
                                     std::uint8_t velocity, std::uint32_t start, std::uint32_t length) {
        return stream.TakeNote(time, off, pitch, velocity, start, length);
    }
    [[gnu::always_inline]] void Wall(std::uint32_t time, MidiMessage message) {
        stream.TakeWall(time, message);
    }
    bool Finish(ConversionRecords& records) { return stream.Finish(records.events, records.notes); }
};

// Enters the messages of the blocks' items into the sink and finishes it; false, with the sink
// left unfinished, when it refused a message or could not finish. Each message goes into the sink as it is
// built, so that nothing is stored to be read again; the sink is this function's own, so that its state can
// stay in registers, and the function is kept out of line, so that its loop has them to itself.
template <typename Sink, bool kPoolMayRunDry>
[[gnu::noinline]] bool EnterMessages(ItemTimeline (&blocks)[2], Sink sink, ConversionRecords& records,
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
    // and is handed back once they all are. When it has room for two messages an item, it cannot
    // run dry, and the messages are only counted.
    auto messagePool = records.messagePool;
    std::size_t taken = 0;
    const auto take = [&](std::size_t count) {
        if constexpr (!kPoolMayRunDry) {
            taken += count;
            return true;
        }
        const bool first = messagePool.Acquire();
        return first && (count == 1 || messagePool.Acquire());
    };
    // The blocks' items in time order, block 0's first at equal times.
    ItemTimeline::value_type* const first[2] = {std::to_address(blocks[0].begin()),
                                                std::to_address(blocks[1].begin())};
    ItemTimeline::value_type* next0 = first[0];
    ItemTimeline::value_type* next1 = first[1];
    ItemTimeline::value_type* const end0 = std::to_address(blocks[0].end());
    ItemTimeline::value_type* const end1 = std::to_address(blocks[1].end());
    for (;;) {
        // While both blocks have items left, the earlier is picked without a branch: which
        // block's comes next follows the music and cannot be foreseen.
        ItemTimeline::value_type* entry;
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
            // Its chain is fused into it here, in the one pass over the items; the members it
            // absorbs lie behind it in its own timeline and stand for no message.
            if (item->tiedToNext != 0) [[unlikely]] {
                // Found by its address, so that the hot loop need not keep which block it took.
                const std::size_t timeline =
                    std::less<>{}(entry, end0) && !std::less<>{}(entry, first[0]) ? 0 : 1;
                JoinChain(first[timeline], static_cast<std::size_t>(entry - first[timeline]),
                          blocks[timeline].size(), records);
            }
            if (!take(2)) {
                result |= CONV_FAILED;
                continue;
            }
            sink.ReachTime(time);
            // Kept inside the part's text like every error span: a tuplet whose chord a
            // full-width character cuts places its later elements past their bytes, at worst
            // past the end.
            const std::uint32_t start =
                std::min<std::uint32_t>(blockStart[block] + item->sourceOffset, textLength);
            // Truncated, with no carried fraction: the note-off may fall up to a microsecond early.
            const double duration = static_cast<double>(item->lengthTicks) * 125000.0 / tempo[block];
            if (!sink.Note(time, time + static_cast<std::uint32_t>(duration),
                           static_cast<std::uint8_t>(MidiNoteNumber(*item)), kVelocity[item->velocity], start,
                           std::min<std::uint32_t>(item->sourceLength, textLength - start)))
                return false;
        } else if (item->kind == ITEM_TEMPO) {
            // A tempo of 0 cannot be timed; the interpreter never makes one, so it is ignored.
            if (item->tempo > 0)
                tempo[block] = item->tempo;
        } else if (item->kind == ITEM_VOLUME || item->kind == ITEM_TONE) {
            if (!take(1)) {
                result |= CONV_FAILED;
                continue;
            }
            sink.ReachTime(time);
            const auto low =
                static_cast<std::uint8_t>((item->kind == ITEM_VOLUME ? item->volume : item->program) & 0xFF);
            sink.Wall(time, item->kind == ITEM_VOLUME ? MidiMessage{0xB0, 0x0B, low, 0}
                                                      : MidiMessage{0xC0, low, 0, 0});
        }
        // Rests, key, unit-length and velocity changes act inside the interpreter only; an absorbed
        // tie member is an item of no kind.
    }
    if (!sink.Finish(records))
        return false;
    messagePool.AcquireFitting(taken);
    records.messagePool = messagePool;
    return true;
}

// EnterMessages, counting the messages only where the pool has room for two an item.
template <typename Sink>
bool EnterAllMessages(ItemTimeline (&blocks)[2], Sink sink, ConversionRecords& records, ConvResult& result) {
    const std::size_t room = records.messagePool.Capacity() - records.messagePool.InUse();
    if (2 * (blocks[0].size() + blocks[1].size()) <= room)
        return EnterMessages<Sink, false>(blocks, sink, records, result);
    return EnterMessages<Sink, true>(blocks, sink, records, result);
}

} // namespace

ConvResult BuildMessages(ItemTimeline (&blocks)[2], MessageTimeline& messages, ConversionRecords& records) {
    ConvResult result = CONV_OK;
    // Every message but a note-off goes behind the last record; the note-offs wait until their time
    // comes.
    EnterAllMessages(blocks, ToTimeline{messages, records.fillNoteSources ? &records.notes : nullptr},
                     records, result);
    return result;
}

ConvResult BuildEvents(ItemTimeline (&blocks)[2], ConversionRecords& records) {
    EventList& events = records.events;
    ConvResult result = CONV_OK;
    const bool written =
        records.fillNoteSources
            ? EnterAllMessages(blocks, ToEvents<true>{{records.messages, events, records.notes}}, records,
                               result)
            : EnterAllMessages(blocks, ToEvents<false>{{records.messages, events, records.notes}}, records,
                               result);
    if (written)
        return result;
    // The stream counts nothing as taken before it finishes: the records and notes it wrote lie
    // behind the list's and the table's counts, and are written again, and the pool's count is as
    // it was.
    records.messages.Open(events);
    result = BuildMessages(blocks, records.messages, records);
    return result | WriteEvents(records.messages, events, records.notes);
}

} // namespace zezi
