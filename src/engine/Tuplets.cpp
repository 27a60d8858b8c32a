// Tuplet tokens in, their elements on the block's timeline out, all with one shared step.
#include "engine/Tuplets.h"

#include "engine/BodyPass.h"
#include "engine/ByteWords.h"
#include "engine/Chords.h"
#include "engine/NoteLanes.h"
#include "engine/SourceReader.h"
#include "engine/Tokenizer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace zezi {

namespace {

constexpr int kMaxTupletElements = 15;
constexpr int kTupletSlots = kMaxTupletElements * kMaxChordNotes; // the notes of fifteen full chords

// 3, 5–7 and 9–15, one bit each.
bool ValidTupletNumber(std::uint32_t n) {
    constexpr std::uint32_t kValid = 0xFEE8u;
    return n < 16 && ((kValid >> n) & 1u) != 0;
}

// The digits of a tuplet's number that are read; the tokenizer keeps one more.
constexpr std::size_t kCountedDigits = 31;

// The end of the bytes below 0x81 from `pos` (none of them can lead a full-width character), at
// most `limit`. Eight bytes are tested at a time: a tuplet's text is mostly plain.
std::size_t PlainBytesEnd(const unsigned char* text, std::size_t pos, std::size_t limit) {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    const auto highBitsAt = [text](std::size_t at) { return SomeTopBit(EightBytes(text + at)); };
    if (limit - pos >= kWord) {
        while (pos + kWord <= limit && !highBitsAt(pos))
            pos += kWord;
        // The bytes left over are tested as the range's last word, which overlaps those seen.
        if (pos + kWord > limit && !highBitsAt(limit - kWord))
            return limit;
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
    TupletOffsets(const TokenRecord& tuplet, const TrackText* block) : fallback_(tuplet.offset) {
        if (block == nullptr)
            return;
        known_ = true;
        // Most texts are the block's own bytes, in which nothing was left out: each place is a byte.
        const auto textAt = reinterpret_cast<std::uintptr_t>(tuplet.text);
        const auto blockText = reinterpret_cast<std::uintptr_t>(block->text);
        if (textAt >= blockText && textAt + tuplet.textLength <= blockText + block->length) {
            start_ = textAt - blockText;
            plainEnd_ = start_ + tuplet.textLength;
            return;
        }
        block_ = SourceReader(block->text, block->length);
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
        if (start_ + place < plainEnd_)
            return static_cast<std::uint32_t>(start_ + place);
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
    std::size_t plainEnd_ = 0; // the places before it are plain bytes (none for an unknown block)
    std::size_t counted_ = 0;
};

// The notes of one tuplet as its elements are read: an item for each (nullptr where none could be
// had or its pitch lies outside the range), whether the next note sounds with it in one chord, and
// its faults, which are recorded only once every element is read. Only the first `count` entries
// are written and read, so nothing is cleared.
struct TupletNotes {
    static constexpr std::uint8_t kChordGoesOn = 1;
    static constexpr std::uint8_t kNoteFault = 2;
    static constexpr std::uint8_t kRangeFault = 4;

    MusicItem* items[kTupletSlots];
    std::uint8_t marks[kTupletSlots];
    int count = 0;
    ConvResult errors = CONV_OK;
    // The length characters of the last chord with notes, and the count of notes behind it: they
    // give the step when no note followed (the count is still the same), so a note sets nothing.
    std::string_view lastExtra;
    int countAtExtra = -1;
    // The sum and end of the last note's text, which the step may be read from.
    std::uint64_t lastSum = 0;
    const unsigned char* lastEnd = nullptr;

    // One note filled from its sums into a fresh item at the block's current numbering, without its
    // length (the tuplet's step replaces it); the sums and text of the last note are kept for the
    // step. A chord note whose run held a rest letter was cut before it and is faulty. Rests keep
    // the number of the next note; the notes of one chord share one.
    [[gnu::always_inline]] void Take(const TokenText& note, const NoteSums& sums, bool inChord, bool restCut,
                                     std::uint32_t tokenNo, BodyPass& pass) {
        const int i = count++;
        marks[i] = inChord ? kChordGoesOn : 0;
        lastSum = sums.sum;
        lastEnd = NoteEnd(note);
        // Written whole by the fill (but for the length), or initialised again when it is released.
        MusicItem* item = pass.records.itemPool.AcquireUnfilled();
        items[i] = item;
        if (item == nullptr) {
            errors |= CONV_FAILED;
            return;
        }
        const ConvResult code =
            restCut ? CONV_ERR_NOTE
                    : FillItem<false>(sums, tokenNo, pass.state.noteSeq, note, *item, pass.context);
        if (code == CONV_ERR_PITCH_RANGE) {
            marks[i] |= kRangeFault;
            errors |= CONV_ERR_PITCH_RANGE;
            pass.records.itemPool.Release(item);
            items[i] = nullptr;
        } else if (code != CONV_OK) {
            marks[i] |= kNoteFault;
            errors |= code;
        } else if (item->kind == ITEM_NOTE && !inChord) {
            ++pass.state.noteSeq;
        }
    }

    // The faults of the notes over the tuplet, in the notes' order.
    void ReportFaults(const TokenRecord& tuplet, BodyPass& pass) const {
        if (errors == CONV_OK)
            return;
        for (int i = 0; i < count; ++i) {
            if ((marks[i] & kNoteFault) != 0)
                pass.ReportTokenError(tuplet, CONV_ERR_TUPLET, SpanMode::Extra);
            if ((marks[i] & kRangeFault) != 0)
                pass.ReportTokenError(tuplet, CONV_ERR_PITCH_RANGE);
        }
    }
};

// What a byte of a tuplet's text starts where an element may start.
enum ElementStart : std::uint8_t { START_NOTE, START_CHORD, START_COMMENT, START_STOP };

inline constexpr std::array<std::uint8_t, 256> kElementStarts = [] {
    std::array<std::uint8_t, 256> table{};
    table['['] = START_CHORD;
    table['%'] = START_COMMENT;
    // No chord symbol, field or closing bracket among the elements.
    table['"'] = START_STOP;
    table['<'] = START_STOP;
    table[']'] = START_STOP;
    return table;
}();

// One chord element from behind its `[`: its notes into `notes`; returns the flags of its reading.
ConvResult ReadChordElement(const TokenRecord& tuplet, SourceReader& reader, TupletOffsets& offsets,
                            std::uint32_t tokenNo, BodyPass& pass, TupletNotes& notes) {
    TokenText chord;
    chord.offset = offsets.Of(reader.pos);
    chord.blockId = tuplet.blockId;
    const BracketGroup bracket = ReadBracketView(reader);
    chord.text = reader.data + bracket.inner.start;
    chord.length = bracket.inner.length;
    int count = 0;
    const ConvResult flags = bracket.result | SplitChord(chord, pass.chordNotes, pass.chordSums, count);
    for (int i = 0; i < count; ++i)
        notes.Take(pass.chordNotes[i], pass.chordSums[i], i + 1 < count, HoldsRest(pass.chordSums[i]),
                   tokenNo, pass);
    // An empty chord has no note to carry its length; the length is dropped.
    if (count > 0) {
        notes.lastExtra = {reader.data + bracket.extra.start, bracket.extra.length};
        notes.countAtExtra = notes.count;
    }
    return flags;
}

// Reads the tuplet's elements (notes, rests, chords) into `notes`, each note as it is split off;
// returns 0 or the flags of the split. A quote, angle or closing bracket among the elements is
// recorded over the tuplet's text at once. Notes, the most common elements, are read from plain
// locals: their bytes run while each may follow the one before, summed in the same walk (a
// tuplet's text holds at most a token's length, so the run needs no cut of its own).
ConvResult ReadElements(const TokenRecord& tuplet, std::uint32_t n, std::uint32_t tokenNo, BodyPass& pass,
                        TupletNotes& notes) {
    ConvResult flags = CONV_OK;
    const char* const data = tuplet.text;
    const auto* text = reinterpret_cast<const unsigned char*>(data);
    const std::size_t length = data != nullptr ? tuplet.textLength : 0;
    std::uint32_t elements = 0;
    TupletOffsets offsets(tuplet, pass.Block(tuplet.blockId));
    TokenText note; // the note element being read (a chord's notes are the pass's)
    note.blockId = tuplet.blockId;
    NoteSums sums;

    // A record's text holds no zero byte, so the text ends only at its length.
    std::size_t pos = 0;
    while (pos < length && elements < kMaxTupletElements) {
        if (elements > n) {
            flags |= CONV_ERR_TUPLET;
            break;
        }
        const std::uint8_t start = kElementStarts[text[pos]];
        if (start == START_NOTE) [[likely]] {
            note.text = data + pos;
            note.offset = offsets.Of(pos);
            note.length = ReadNoteRun(note.text, length - pos, sums);
            pos += note.length;
            notes.Take(note, sums, false, false, tokenNo, pass);
            ++elements;
        } else if (start == START_CHORD) {
            SourceReader reader(data, length);
            reader.pos = pos + 1;
            flags |= ReadChordElement(tuplet, reader, offsets, tokenNo, pass, notes);
            reader.Advance();
            pos = reader.pos;
            ++elements;
        } else if (start == START_COMMENT) {
            // Up to the line feed, which is then read like any other byte.
            const void* feed = std::memchr(data + pos, '\n', length - pos);
            pos = feed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(feed) - data) : length;
        } else {
            pass.ReportTokenError(tuplet, CONV_ERR_TUPLET);
            flags |= CONV_ERR_TUPLET;
            break;
        }
    }
    return flags;
}

// The sums of a note text whose bytes are in order, with the accidental steps before its last
// natural taken off (which keeps the lane within its range), so that they read as they would with
// the sums at that natural.
[[gnu::noinline]] std::uint64_t NaturalsApplied(const TokenText& note) {
    NoteSums sums;
    ReadNoteRun(note.text, note.length, sums);
    return sums.sum - Lane(kAccidentalLane, LaneOf(sums.atNatural, kAccidentalLane));
}

// ReadElements for a tuplet whose record keeps where its notes end: its text is a run of notes in
// its block, every byte in order and no byte that skips or stops elements among them, so every
// element is a note. They are read without a walk of their own: the lane sums of the bytes are
// added up once over the whole text, so that a note's sums are the difference of two of them, and
// a note starting anywhere ends where the tokenizer found one to end, as the reading looks no
// further back than one byte. Returns false, having read nothing, for any other tuplet.
bool ReadKnownNotes(const TokenRecord& tuplet, std::uint32_t n, std::uint32_t tokenNo, BodyPass& pass,
                    TupletNotes& notes, ConvResult& flags) {
    if (tuplet.summed == 0)
        return false;
    const TrackText* block = pass.Block(tuplet.blockId);
    const auto textAt = reinterpret_cast<std::uintptr_t>(tuplet.text);
    const auto blockText = block != nullptr ? reinterpret_cast<std::uintptr_t>(block->text) : 0;
    if (block == nullptr || textAt < blockText || textAt + tuplet.textLength > blockText + block->length)
        return false;
    const auto* text = reinterpret_cast<const unsigned char*>(tuplet.text);
    const std::size_t length = tuplet.textLength; // fewer than 64 bytes
    // Two bytes a step: the byte behind an odd length is the block's (its terminator at the end),
    // and the sum that takes it in is never asked for.
    std::uint64_t running[kTokenTextSize + 1]; // the sums of the first 0, 1, 2, ... bytes
    std::uint64_t total = kLaneBias;
    running[0] = total;
    for (std::size_t at = 0; at < length; at += 2) {
        total += kNoteEffects[text[at]];
        running[at + 1] = total;
        total += kNoteEffects[text[at + 1]];
        running[at + 2] = total;
    }
    // The sums leave out where the last natural stands, which matters only to a note with two
    // marks or more (as for a note token's record) of which one may be a natural: more marks than
    // accidental steps. Such notes are read again. With fewer than two marks over the whole text
    // no note has them.
    const bool checkMarks = LaneOf(running[length], kMarkLane) >= 2;
    const std::uint64_t ends = tuplet.noteEnds << (kNoteEndBits - length); // byte 0's the highest bit
    const auto start = static_cast<std::uint32_t>(textAt - blockText);
    TokenText note;
    note.blockId = tuplet.blockId;
    // At most n + 1 elements are read; one more is a fault.
    const std::uint32_t most = std::min<std::uint32_t>(kMaxTupletElements, n + 1);
    std::uint32_t elements = 0;
    std::size_t pos = 0;
    for (; pos < length && elements < most; ++elements) {
        // Never zero: the text's last byte ends a note.
        const auto noteLength = static_cast<std::size_t>(__builtin_clzll(ends << pos)) + 1;
        std::uint64_t sum = running[pos + noteLength] - running[pos] + kLaneBias;
        note.text = tuplet.text + pos;
        note.length = noteLength;
        note.offset = start + static_cast<std::uint32_t>(pos);
        if (checkMarks) {
            const int marks = LaneOf(sum, kMarkLane);
            if (marks >= 2 && marks != std::abs(LaneOf(sum, kAccidentalLane)))
                sum = NaturalsApplied(note);
        }
        notes.Take(note, {sum, kLaneBias}, false, false, tokenNo, pass);
        pos += noteLength;
    }
    if (pos < length && elements < kMaxTupletElements)
        flags |= CONV_ERR_TUPLET;
    return true;
}

// The tick length every element gets: n elements in the time of two, four or eight of the base
// length, which is the last chord's written length or else the last element's. Three share theirs
// by the single-precision third, the others by n. Taken from tables, not branches, as n changes
// from tuplet to tuplet; each product by 1 or a power of two is exact.
float TupletStep(const InterpreterState& state, const TupletNotes& notes, std::uint32_t n) {
    constexpr auto kThird = static_cast<double>(kOneThird);
    // The time in base lengths, its factor and its divisor (n where it is no tuplet number: 1).
    static constexpr std::array<double, 16> kTimes = {1, 1, 1, 2, 1, 4, 4, 4, 1, 8, 8, 8, 8, 8, 8, 8};
    static constexpr std::array<double, 16> kFactors = {1, 1, 1, kThird, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    static constexpr std::array<double, 16> kDivisors = {1, 1, 1,  1,  1,  5,  6,  7,
                                                         1, 9, 10, 11, 12, 13, 14, 15};
    const double base = notes.countAtExtra == notes.count && !notes.lastExtra.empty()
                            ? LimitedTicks(LengthMultiplier(notes.lastExtra), state.unitTicks)
                            : static_cast<double>(SummedTicks(notes.lastSum, notes.lastEnd, state.unitTicks));
    const std::size_t at = std::min<std::size_t>(n, kTimes.size() - 1);
    return static_cast<float>(base * kTimes[at] * kFactors[at] / kDivisors[at]);
}

} // namespace

std::uint32_t TupletNumber(std::string_view digits) {
    // Most numbers are one digit.
    if (digits.size() == 1) {
        const auto value = static_cast<std::uint32_t>(static_cast<unsigned char>(digits[0]) - '0');
        return value <= 9 && ValidTupletNumber(value) ? value : kInvalidTuplet;
    }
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

ConvResult InterpretTupletToken(std::uint32_t tokenNo, const TokenRecord& token, BodyPass& pass) {
    const std::uint32_t n = TupletNumber({TokenExtra(token), token.extraLength});
    if (n == kInvalidTuplet) {
        pass.ReportTokenError(token, CONV_ERR_TUPLET, SpanMode::Extra);
        return CONV_ERR_TUPLET;
    }

    TupletNotes notes;
    ConvResult split = CONV_OK;
    if (!ReadKnownNotes(token, n, tokenNo, pass, notes, split))
        split = ReadElements(token, n, tokenNo, pass, notes);
    if (split != CONV_OK)
        pass.ReportTokenError(token, CONV_ERR_TUPLET, SpanMode::Both);
    notes.ReportFaults(token, pass);
    const ConvResult errors = split | notes.errors;

    if (errors != CONV_OK || notes.count == 0) {
        // A faulty tuplet produces nothing and takes no time.
        for (int i = 0; i < notes.count; ++i)
            if (notes.items[i] != nullptr)
                pass.records.itemPool.Release(notes.items[i]);
        return errors;
    }

    const float step = TupletStep(pass.state, notes, n);
    const TimeStep time = StepOf(pass.context.tempo, step); // the same for every element
    for (int i = 0; i < notes.count; ++i) {
        notes.items[i]->lengthTicks = step;
        pass.Place(notes.items[i]);
        if ((notes.marks[i] & TupletNotes::kChordGoesOn) == 0)
            AdvanceTime(pass.state, time);
    }
    return errors;
}

} // namespace zezi
