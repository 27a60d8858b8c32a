// Tuplet tokens in, their elements on the block's timeline out, all with one shared step.
#include "engine/Tuplets.h"

#include "engine/BodyPass.h"
#include "engine/Chords.h"
#include "engine/SourceReader.h"
#include "engine/Tokenizer.h"

#include <cstring>

namespace zezi {

namespace {

bool ValidTupletNumber(std::uint32_t n) {
    return n == 3 || (n >= 5 && n <= 7) || (n >= 9 && n <= 15);
}

// The single-precision value of one third; «(3» fits three in the time of two.
constexpr float kOneThird = 0.33333334f;

// Offsets in the block of places in the tuplet's text. The text is the block's bytes behind «(»
// and the digits with the full-width characters left out, so a place is counted over them. The
// places asked for only grow, so the count goes on from the last one instead of starting again.
class TupletOffsets {
public:
    TupletOffsets(const ScoreToken& tuplet, const ConversionRecords& records) : fallback_(tuplet.offset) {
        const auto track = records.tracks.find(static_cast<std::uint16_t>(tuplet.blockId));
        if (track == records.tracks.end() || track->second == nullptr)
            return;
        known_ = true;
        block_ = SourceReader(track->second->text, track->second->length);
        block_.pos = tuplet.offset;
        block_.Advance();
        while (!block_.AtEnd() && block_.PeekAt() >= '0' && block_.PeekAt() <= '9')
            block_.Advance();
        start_ = block_.pos;
    }

    std::uint32_t Of(std::size_t place) {
        if (!known_)
            return fallback_;
        if (place < counted_) {
            block_.pos = start_;
            counted_ = 0;
        }
        // Counted on plain locals, which the compiler keeps in registers.
        const auto* text = reinterpret_cast<const unsigned char*>(block_.data);
        const std::size_t length = block_.length;
        std::size_t pos = block_.pos;
        for (;; ++counted_) {
            while (pos + 1 < length && IsFullWidthPair(text[pos], text[pos + 1]))
                pos += 2;
            if (counted_ == place || pos >= length)
                break;
            ++pos;
        }
        block_.pos = pos;
        return static_cast<std::uint32_t>(pos);
    }

private:
    std::uint32_t fallback_;
    bool known_ = false;
    SourceReader block_;
    std::size_t start_ = 0;
    std::size_t counted_ = 0;
};

} // namespace

std::uint32_t TupletNumber(const ScoreToken& tuplet) {
    char digits[32] = {};
    SourceReader reader(tuplet.extra, std::strlen(tuplet.extra));
    const std::uint32_t value = ReadDigits(digits, sizeof digits, reader);
    // Leading zeros are allowed; more than two significant digits can only be invalid, and
    // judging them by their text keeps a wrapped value of a long digit run from passing.
    const char* significant = digits;
    while (*significant == '0')
        ++significant;
    if (std::strlen(significant) > 2 || !ValidTupletNumber(value))
        return kInvalidTuplet;
    return value;
}

ConvResult SplitTuplet(const ScoreToken& tuplet, TupletElement (&slots)[kTupletSlots], std::uint32_t n,
                       int& slotCount, ConversionRecords& records) {
    ConvResult flags = CONV_OK;
    SourceReader reader(tuplet.text, std::strlen(tuplet.text));
    std::uint32_t elements = 0;
    std::uint32_t group = 1;
    bool stop = false;
    bool comment = false;
    slotCount = 0;
    TupletOffsets offsets(tuplet, records);

    while (!reader.AtEnd() && !stop && elements < kMaxTupletElements) {
        if (elements > n) {
            flags |= CONV_ERR_TUPLET;
            break;
        }
        const unsigned char c = reader.PeekAt();
        if (c == '\n') {
            comment = false; // the line feed itself is then read like any other byte
        } else if (comment) {
            reader.Advance();
            continue;
        }
        if (c == '\0') {
            if (elements < n)
                flags |= CONV_ERR_TUPLET;
            stop = true;
        } else if (c == '"' || c == '<' || c == ']') {
            records.AddTokenError(tuplet, CONV_ERR_TUPLET, SpanMode::Plain);
            flags |= CONV_ERR_TUPLET;
            stop = true;
        } else if (c == '%') {
            comment = true;
        } else if (c == '[') {
            reader.Advance();
            TokenText chord;
            chord.offset = offsets.Of(reader.pos);
            chord.blockId = tuplet.blockId;
            const BracketGroup bracket = ReadBracketView(reader);
            flags |= bracket.result;
            chord.text = reader.data + bracket.inner.start;
            chord.length = bracket.inner.length;
            TokenText notes[kMaxChordNotes];
            int count = 0;
            flags |= SplitChord(chord, notes, count);
            for (int i = 0; i < count; ++i) {
                slots[slotCount].group = group;
                slots[slotCount].note = notes[i];
                slots[slotCount].extra = {};
                ++slotCount;
            }
            // An empty chord has no note to carry its length; the length is dropped.
            if (count > 0)
                slots[slotCount - 1].extra = {reader.data + bracket.extra.start, bracket.extra.length};
            ++group;
            ++elements;
        } else {
            TupletElement& slot = slots[slotCount];
            slot.group = 0;
            slot.note.offset = offsets.Of(reader.pos);
            slot.note.blockId = tuplet.blockId;
            const TextView text = ReadNoteView(reader);
            slot.note.text = reader.data + text.start;
            slot.note.length = text.length;
            slot.extra = {};
            ++slotCount;
            ++elements;
        }
        reader.Advance();
    }
    if (slotCount < kTupletSlots)
        slots[slotCount] = TupletElement{};
    return flags;
}

float TupletStep(const InterpreterState& state, const TupletElement& lastSlot, const MusicItem& lastItem,
                 std::uint32_t n) {
    const double base = !lastSlot.extra.empty()
                            ? LimitedTicks(LengthMultiplier(lastSlot.extra), state.unitTicks)
                            : static_cast<double>(lastItem.lengthTicks);
    if (n == 3)
        return static_cast<float>(2.0 * base * static_cast<double>(kOneThird));
    if (n >= 5 && n <= 7)
        return static_cast<float>(base * 4.0 / n);
    if (n >= 9 && n <= 15)
        return static_cast<float>(base * 8.0 / n);
    return static_cast<float>(base);
}

ConvResult InterpretTupletToken(std::uint32_t tokenNo, const ScoreToken& token, BodyPass& pass) {
    const std::uint32_t n = TupletNumber(token);
    if (n == kInvalidTuplet) {
        pass.records.AddTokenError(token, CONV_ERR_TUPLET, SpanMode::Extra);
        return CONV_ERR_TUPLET;
    }

    TupletElement(&slots)[kTupletSlots] = pass.tupletSlots;
    int slotCount = 0;
    ConvResult errors = CONV_OK;
    const ConvResult split = SplitTuplet(token, slots, n, slotCount, pass.records);
    if (split != CONV_OK) {
        pass.records.AddTokenError(token, CONV_ERR_TUPLET, SpanMode::Both);
        errors = split;
    }

    // Only the slots below slotCount are written and read, so the array is not cleared.
    MusicItem* held[kTupletSlots];
    for (int i = 0; i < slotCount; ++i) {
        MusicItem* item = pass.records.itemPool.Acquire();
        held[i] = item;
        if (item == nullptr) {
            errors |= CONV_FAILED;
            continue;
        }
        const ConvResult code = ParseNote(tokenNo, pass.state.noteSeq, slots[i].note, *item, pass.state);
        if (code != CONV_OK) {
            pass.records.AddTokenError(token, CONV_ERR_TUPLET, SpanMode::Extra);
            errors |= code;
        }
        if (item->kind == ITEM_NOTE) {
            if (OutsideRange(*item, pass.lowestNote, pass.highestNote)) {
                pass.records.AddTokenError(token, CONV_ERR_PITCH_RANGE, SpanMode::Plain);
                errors |= CONV_ERR_PITCH_RANGE;
                pass.records.itemPool.Release(item);
                held[i] = nullptr;
            } else if (slots[i].group == 0 || i + 1 >= slotCount || slots[i + 1].group != slots[i].group) {
                // Rests keep the number of the next note; the notes of one chord share one.
                ++pass.state.noteSeq;
            }
        }
    }

    if (errors != CONV_OK || slotCount == 0) {
        // A faulty tuplet produces nothing and takes no time.
        for (int i = 0; i < slotCount; ++i)
            if (held[i] != nullptr)
                pass.records.itemPool.Release(held[i]);
        return errors;
    }

    const float step = TupletStep(pass.state, slots[slotCount - 1], *held[slotCount - 1], n);
    for (int i = 0; i < slotCount; ++i) {
        held[i]->lengthTicks = step;
        pass.Place(held[i]);
        const bool chordGoesOn =
            slots[i].group != 0 && i + 1 < slotCount && slots[i + 1].group == slots[i].group;
        if (!chordGoesOn)
            AdvanceTime(pass.state, step);
    }
    return errors;
}

} // namespace zezi
