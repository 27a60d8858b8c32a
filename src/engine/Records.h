// The plain records and containers that the conversion stages pass on to each other.
#pragma once

#include "engine/SortedMap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zezi {

// Capacities of one part; they are the dialect's part-size limits.
inline constexpr std::size_t kMaxScoreText = 20000;
inline constexpr std::size_t kItemCapacity = 40000;
inline constexpr std::size_t kTokenCapacity = 40000;
inline constexpr std::size_t kTrackCapacity = 2;
inline constexpr std::size_t kMessageCapacity = 40010;
inline constexpr std::size_t kTokenTextSize = 64;  // characters, plus a terminator
inline constexpr std::size_t kTokenExtraSize = 32; // characters, plus a terminator

// What the caller hands to the converter.
struct PartInput {
    std::int16_t instrument = -1; // catalogue number minus 1; -1 when cleared
    std::uint16_t maxTracks = 0;  // 1 or 2
    std::int32_t lowestNote = 0;  // noteId scale: MIDI note number minus 10
    std::int32_t highestNote = 0;
    char text[kMaxScoreText + 1]; // CP932 bytes, always zero-terminated

    // Only the terminator is written: the bytes behind it are never read, and leaving them alone
    // keeps a converter that is never given a text from touching (and backing) its 20 KB.
    PartInput() { text[0] = '\0'; }
    void Clear();
};

// Kinds of MusicItem.
enum : std::uint32_t {
    ITEM_NONE = 0,
    ITEM_REST = 1,
    ITEM_NOTE = 2,
    ITEM_KEY = 3,
    ITEM_UNIT_LENGTH = 4,
    ITEM_TEMPO = 5,
    ITEM_VOLUME = 6,
    ITEM_VELOCITY = 7,
    ITEM_TONE = 8,
};

// One interpreted item of a block, kept to 32 bytes: a dense part makes thousands, and every later
// stage walks them. Each small field holds the whole range its producer can give it. The key,
// volume, tempo and program are read only of the field items that set them; a note or rest
// leaves them as they were.
struct MusicItem {
    std::uint8_t kind = ITEM_NONE;
    std::uint8_t blockId = 0;    // 0 or 1, as the token's
    std::uint8_t keyId = 15;     // 1..30
    std::uint8_t tiedToNext = 0; // 0 or 1
    std::uint32_t tokenNo = 0;
    std::uint32_t noteSeq = 0;
    // The note's own bytes in its block's text (offset and length), leading blanks left out; a tied
    // chain spans from its first note to its last. Read only to tell the player where a sounding
    // note is written; a text has at most 20,000 bytes.
    std::uint32_t sourceOffset = 0;
    float lengthTicks = 480.0f;
    std::uint16_t sourceLength = 0;
    // A note's letter (50..61) and its steps: a note text has at most 64 characters, so the
    // accidental stays within ±65 (with the key's) and the octave within -66..64 (with the drum
    // set's two octaves down).
    std::int8_t noteId = 50;
    std::int8_t accidental = 0;
    std::int8_t octave = 0;
    std::uint8_t velocity = 100; // 1..127
    std::uint8_t volume = 100;   // 0..127
    std::uint8_t tempo = 120;    // 32..255
    std::uint8_t program = 0;    // only its low byte is ever written out
};
static_assert(sizeof(MusicItem) == 32, "items are kept compact");

// Token kinds of the body tokenizer.
enum : std::uint32_t {
    TOKEN_NONE = 0,
    TOKEN_FIELD = 1,
    TOKEN_NOTE = 2,
    TOKEN_CHORD = 3,
    TOKEN_CHORD_SYMBOL = 4,
    TOKEN_TUPLET = 5,
};

// One token of a block as the stages read it: text and extra characters zero-terminated.
struct ScoreToken {
    std::uint32_t kind = TOKEN_NONE;
    char text[kTokenTextSize + 1] = {};
    char extra[kTokenExtraSize + 1] = {};
    std::uint32_t offset = 0; // byte offset in the block's text
    std::uint32_t blockId = 0;
};

// An empty token. Tokens are cleared by copying it: a copy of a constant compiles to plain
// stores, where building a new empty token in place can become a slow string instruction.
inline constexpr ScoreToken kEmptyToken{};

// One token of a block as the tokenizer keeps it: its text and extra characters as views into
// the block's text, or into the records' text store where the tokenizer assembles a text (a
// tuplet's). ExpandToken gives the stages' form.
// A note's record may carry the sums of its bytes in place of its extra characters (which a note
// has none of), taken as the tokenizer found the note's end, so that its bytes are read once. A
// tuplet's record whose text is a run of notes right behind its digits may carry where those notes
// end in place of the view of its digits, which TokenExtra finds in front of the text.
inline constexpr std::size_t kNoteEndBits = 64;
struct TokenRecord {
    const char* text = nullptr;
    union {
        const char* extra = nullptr;
        std::uint64_t noteSum; // when a note is `summed`: the lane sums of NoteLanes.h, the naturals applied
        // When a tuplet is `summed`: bit textLength - 1 - i set where a note ends on byte i of the text.
        std::uint64_t noteEnds;
    };
    std::uint32_t offset = 0; // byte offset in the block's text
    std::uint8_t kind = TOKEN_NONE;
    std::uint8_t textLength = 0;  // at most kTokenTextSize
    std::uint8_t extraLength = 0; // at most kTokenExtraSize; 0 when `summed`
    std::uint8_t blockId : 7 = 0; // 0 or 1
    std::uint8_t summed : 1 = 0;
};
static_assert(sizeof(TokenRecord) == 2 * sizeof(void*) + 8, "token records are kept compact");
static_assert(kTokenTextSize <= 0xFF && kTokenExtraSize <= 0xFF, "token lengths are kept in bytes");
static_assert(kTokenTextSize <= kNoteEndBits, "a tuplet's note ends have a bit for each byte");

// The record's extra characters: a summed record's (none for a note) stand right in front of its text.
inline const char* TokenExtra(const TokenRecord& record) {
    return record.summed != 0 ? record.text - record.extraLength : record.extra;
}

// The token in the stages' form; the bytes behind each terminator are left as they were, since
// every reader stops at the terminator.
void ExpandToken(const TokenRecord& record, ScoreToken& token);

// One track block of the part's text.
struct TrackText {
    std::uint32_t blockId = 0;
    std::uint32_t startOffset = 0; // offset of the block's first byte in the part's text
    std::uint32_t length = 0;      // bytes of text before its terminator, set by the copies
    char text[kMaxScoreText + 1];  // always zero-terminated

    // Only the terminator is written, as in PartInput: the bytes behind it are never read, and a
    // short part's block does not clear 20 KB each time it is handed out.
    TrackText() { text[0] = '\0'; }
};

// Copies at most 20,000 bytes of a zero-terminated string into dest.text and terminates it;
// returns the number of bytes copied (0 for a missing source). The cut may fall inside a
// double-byte character; the readers treat a lone lead byte at the end as a single byte.
std::size_t CopyScoreText(PartInput& dest, const char* source);
std::size_t CopyScoreText(TrackText& dest, const char* source);

// A channel message on channel 0: status, data1, data2 and a zero byte.
struct MidiMessage {
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::uint8_t zero = 0;
};

// Compared as one 32-bit word: the record is four bytes without padding.
inline bool operator==(const MidiMessage& a, const MidiMessage& b) {
    static_assert(sizeof(MidiMessage) == sizeof(std::uint32_t));
    std::uint32_t wordA;
    std::uint32_t wordB;
    std::memcpy(&wordA, &a, sizeof wordA);
    std::memcpy(&wordB, &b, sizeof wordB);
    return wordA == wordB;
}

// An error as a byte range [start, end) of the part's text with its flags (top bit clear).
struct ErrorSpan {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint32_t code = 0;
};

// Containers hold pointers to pool records. Multimaps insert equal keys behind the existing ones,
// which is the order the stages rely on. All are sorted arrays (CSortedMap), as the stages enter
// their entries in key order or close to it.
using TrackMap = CSortedMap<std::uint16_t, TrackText*, true>;
using ItemTimeline = CSortedMap<std::uint32_t, MusicItem*, false>; // microseconds -> item

// A block's tokens by number 0, 1, 2, ..., each a token pool record or nullptr. The tokenizer takes
// its records, as a rule, as one run of consecutive pool records: the list is then that run alone,
// which costs no store per token. Otherwise it holds one pointer per token.
class TokenList {
public:
    TokenList(CPageMapping& pages, std::size_t capacity)
        : pointers_(pages.Take<TokenRecord*>(capacity)), capacity_(capacity) {}
    TokenList(const TokenList&) = delete;
    TokenList& operator=(const TokenList&) = delete;
    // What a list of that capacity takes from its mapping.
    static constexpr std::size_t MappedBytes(std::size_t capacity) {
        return CPageMapping::ArrayBytes<TokenRecord*>(capacity);
    }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    void clear() {
        count_ = 0;
        run_ = nullptr;
    }
    // The run the tokens are, nullptr when the list holds a pointer per token instead.
    const TokenRecord* Run() const { return run_; }
    // One pointer per token (valid when there is no run).
    TokenRecord* const* Pointers() const { return pointers_; }

    // Token `number`; nullptr when there is none.
    TokenRecord* At(std::size_t number) const {
        if (number >= count_)
            return nullptr;
        return run_ != nullptr ? run_ + number : pointers_[number];
    }
    // Enters the record (or nullptr) as the next token; false when the list is full.
    bool Append(TokenRecord* record) {
        if (count_ == capacity_)
            return false;
        if (run_ != nullptr)
            SpellOutRun();
        pointers_[count_++] = record;
        return true;
    }
    // The tokens of an empty list as the `count` consecutive records from `first`.
    void SetRun(TokenRecord* first, std::size_t count) {
        run_ = count > 0 ? first : nullptr;
        count_ = count;
    }

private:
    void SpellOutRun() {
        for (std::size_t number = 0; number < count_; ++number)
            pointers_[number] = run_ + number;
        run_ = nullptr;
    }

    TokenRecord** const pointers_;
    const std::size_t capacity_;
    TokenRecord* run_ = nullptr;
    std::size_t count_ = 0;
};

} // namespace zezi
