// Message building: the two blocks' item timelines in, channel messages at microsecond times out.
#include "engine/BuildMessages.h"

#include <algorithm>

namespace zezi {

std::int32_t ClampedNoteId(const MusicItem& item) {
    return std::clamp(item.noteId + item.accidental + 12 * item.octave, 2, 109);
}

std::int32_t MidiNoteNumber(const MusicItem& item) {
    const std::int32_t base = (item.noteId >= 2 && item.noteId <= 109) ? item.noteId + 10 : 60;
    return std::clamp(base + item.accidental + 12 * item.octave, 12, 119);
}

namespace {

struct Tempi {
    std::uint32_t slot[2] = {120, 120};
    // Blocks are 0 and 1; anything else is timed with block 0's tempo.
    std::uint32_t& Of(std::uint32_t blockId) { return slot[blockId == 1 ? 1 : 0]; }
};

} // namespace

ConvResult BuildMessages(const ItemTimeline (&blocks)[2], MessageTimeline& messages,
                         ConversionRecords& records) {
    ConvResult result = CONV_OK;
    Tempi tempi;
    // Where each block starts in the part's text, for the notes' source bytes.
    std::uint32_t blockStart[2] = {0, 0};
    for (const auto& [blockId, track] : records.tracks)
        if (track != nullptr && blockId < 2)
            blockStart[blockId] = track->startOffset;
    // The message pool counts the messages: each takes one of its records, and a full pool fails
    // the conversion.
    const auto addMessage = [&](std::uint32_t time, const MidiMessage& message) {
        if (!records.messagePool.Acquire()) {
            result |= CONV_FAILED;
            return;
        }
        messages.Add(time, message);
    };
    // The blocks' items in time order, block 0's first at equal times, so every message but a
    // note-off goes behind the last record; the note-offs wait until their time comes.
    auto next0 = blocks[0].begin();
    auto next1 = blocks[1].begin();
    while (next0 != blocks[0].end() || next1 != blocks[1].end()) {
        const bool fromBlock0 =
            next1 == blocks[1].end() || (next0 != blocks[0].end() && next0->first <= next1->first);
        const auto& [time, item] = fromBlock0 ? *next0++ : *next1++;
        if (item == nullptr) {
            result |= CONV_FAILED;
            continue;
        }
        switch (item->kind) {
        case ITEM_NOTE: {
            const bool on = records.messagePool.Acquire();
            if (!on || !records.messagePool.Acquire()) {
                result |= CONV_FAILED;
                break;
            }
            const auto note = static_cast<std::uint8_t>(MidiNoteNumber(*item));
            const auto velocity = static_cast<std::uint8_t>(std::clamp<unsigned>(item->velocity, 1, 127));
            // Kept inside the part's text like every error span: a tuplet whose chord a full-width
            // character cuts places its later elements past their bytes, at worst past the end.
            const std::uint32_t start = std::min<std::uint32_t>(
                blockStart[item->blockId == 1 ? 1 : 0] + item->sourceOffset, records.textLength);
            const std::uint32_t built = records.notes.AddBuilt(
                start, std::min<std::uint32_t>(item->sourceLength, records.textLength - start));
            messages.Add(time, MidiMessage{0x90, note, velocity, 0});
            // Truncated, with no carried fraction: the note-off may fall up to a microsecond early.
            const double duration = static_cast<double>(item->lengthTicks) * 125000.0 /
                                    static_cast<double>(tempi.Of(item->blockId));
            messages.AddAhead(time + static_cast<std::uint32_t>(duration), MidiMessage{0x80, note, 0, 0},
                              built);
            break;
        }
        case ITEM_TEMPO:
            // A tempo of 0 cannot be timed; the interpreter never makes one, so it is ignored.
            if (item->tempo > 0)
                tempi.Of(item->blockId) = item->tempo;
            break;
        case ITEM_VOLUME:
            addMessage(time, MidiMessage{0xB0, 0x0B, static_cast<std::uint8_t>(item->volume & 0xFF), 0});
            break;
        case ITEM_TONE:
            addMessage(time, MidiMessage{0xC0, static_cast<std::uint8_t>(item->program & 0xFF), 0, 0});
            break;
        default:
            // Rests, key, unit-length and velocity changes act inside the interpreter only.
            break;
        }
    }
    messages.Finish();
    return result;
}

} // namespace zezi
