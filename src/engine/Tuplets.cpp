// Tuplet tokens in, their elements on the block's timeline out, all with one shared step.
#include "engine/Tuplets.h"

#include "engine/BodyPass.h"
#include "engine/Chords.h"
#include "engine/SourceReader.h"
#include "engine/Tokenizer.h"

#include <algorithm>
#include <cstring>

namespace zezi {

namespace {

bool ValidTupletNumber(std::uint32_t n) {
    return n == 3 || (n >= 5 && n <= 7) || (n >= 9 && n <= 15);
}

// The digits of a tuplet's number that are read; the tokenizer keeps one more.
constexpr std::size_t kCountedDigits = 31;

// Records an error over the tuplet, measured over its expanded form as every span is. Errors are
// rare, so the token is expanded only for them.
void AddTupletError(const TokenRecord& tuplet, std::uint32_t code, SpanMode mode,
                    ConversionRecords& records) {
    ScoreToken token;
    ExpandToken(tuplet, token);
    records.AddTokenError(token, code, mode);
}

// The end of the bytes below 0x81 from `pos` (none of them can lead a full-width character), at
// most `limit`. Eight bytes are tested at a time: a tuplet's text is mostly plain.
std::size_t PlainBytesEnd(const unsigned char* text, std::size_t pos, std::size_t limit) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (std::uint64_t word = 0; pos + sizeof word <= limit; pos += sizeof word) {
        std::memcpy(&word, text + pos, sizeof word);
        if ((word & kHighBits) != 0)
            break;
    }
    while (pos < limit && text[pos] < 0x81)
        ++pos;
    return pos;
}

// The single-precision value of one third; «(3» fits three in the time of two.
constexpr float kOneThird = 0.33333334f;

// Offsets in the block of places in the tuplet's text. The text is the block's bytes behind «(»
// and the digits with the full-width characters left out, so a place is counted over them. The
// places asked for only grow, so the count goes on from the last one instead of starting again.
class TupletOffsets {
public:
    TupletOffsets(const TokenRecord& tuplet, const ConversionRecords& records) : fallback_(tuplet.offset) {
        const auto track = records.tracks.find(static_cast<std::uint16_t>(tuplet.blockId));
        if (track == records.tracks.end() || track->second == nullptr)
            return;
        known_ = true;
        block_ = SourceReader(track->second->text, track->second->length);
        const auto* text = reinterpret_cast<const unsigned char*>(block_.data);
        const std::size_t length = block_.length;
        std::size_t pos = std::min<std::size_t>(std::size_t{tuplet.offset} + 1, length);
        while (pos < length && text[pos] >= '0' && text[pos] <= '9')
            ++pos;
        start_ = pos;
        block_.pos = pos;
        // The places the elements ask for lie at most the text's length behind the start; up to
        // the first byte that may lead a full-width character each place is one byte.
        const std::size_t limit = std::min(length, start_ + tuplet.textLength + 1);
        plainEnd_ = PlainBytesEnd(text, pos, limit);
    }

    std::uint32_t Of(std::size_t place) {
        if (!known_)
            return fallback_;
        if (start_ + place < plainEnd_)
            return static_cast<std::uint32_t>(start_ + place);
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
    std::size_t plainEnd_ = 0; // the places before it are plain bytes
    std::size_t counted_ = 0;
};

} // namespace

std::uint32_t TupletNumber(std::string_view digits) {
    // The first 31 digits count. Leading zeros are allowed; more than two significant digits can
    // only be invalid, and judging them by their count keeps a long digit run from passing.
    const std::size_t counted = std::min(digits.size(), kCountedDigits);
    std::size_t pos = 0;
    while (pos < counted && digits[pos] == '0')
        ++pos;
    std::uint32_t value = 0;
    for (std::size_t significant = 0; pos < counted && digits[pos] >= '0' && digits[pos] <= '9'; ++pos) {
        if (++significant > 2)
            return kInvalidTuplet;
        value = value * 10 + static_cast<std::uint32_t>(digits[pos] - '0');
    }
    return ValidTupletNumber(value) ? value : kInvalidTuplet;
}

ConvResult SplitTuplet(const TokenRecord& tuplet, TupletElement (&slots)[kTupletSlots], std::uint32_t n,
                       int& slotCount, ConversionRecords& records) {
    ConvResult flags = CONV_OK;
    SourceReader reader(tuplet.text, tuplet.textLength);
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
            AddTupletError(tuplet, CONV_ERR_TUPLET, SpanMode::Plain, records);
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

ConvResult InterpretTupletToken(std::uint32_t tokenNo, const TokenRecord& token, BodyPass& pass) {
    const std::uint32_t n = TupletNumber({token.extra, token.extraLength});
    if (n == kInvalidTuplet) {
        AddTupletError(token, CONV_ERR_TUPLET, SpanMode::Extra, pass.records);
        return CONV_ERR_TUPLET;
    }

    TupletElement(&slots)[kTupletSlots] = pass.tupletSlots;
    int slotCount = 0;
    ConvResult errors = CONV_OK;
    const ConvResult split = SplitTuplet(token, slots, n, slotCount, pass.records);
    if (split != CONV_OK) {
        AddTupletError(token, CONV_ERR_TUPLET, SpanMode::Both, pass.records);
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
            AddTupletError(token, CONV_ERR_TUPLET, SpanMode::Extra, pass.records);
            errors |= code;
        }
        if (item->kind == ITEM_NOTE) {
            if (OutsideRange(*item, pass.lowestNote, pass.highestNote)) {
                AddTupletError(token, CONV_ERR_PITCH_RANGE, SpanMode::Plain, pass.records);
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
