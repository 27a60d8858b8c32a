// Body tokenizer: block texts in; tokens (kind, text, extra, offset), flags and spans checked.
#include "engine/CharClass.h"
#include "engine/ConvResult.h"
#include "engine/ConversionRecords.h"
#include "engine/NoteLanes.h"
#include "engine/Tokenizer.h"
#include "support/Span.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace zezi {

namespace {

const std::string kKanji = "\x88\x9f"; // 亜

// The sums a note token's record gives its reading, as the interpreter takes them: those the
// tokenizer kept, or else ReadWholeNote over the text.
bool NoteTokenSums(const TokenRecord& record, NoteSums& sums) {
    if (record.summed != 0) {
        sums = {record.noteSum, kLaneBias};
        return true;
    }
    return ReadWholeNote(record.text, record.textLength, sums);
}

struct Tok {
    std::uint32_t kind;
    std::string text;
    std::string extra;
    std::uint32_t offset;
    bool operator==(const Tok&) const = default;
};

void PrintTo(const Tok& t, std::ostream* os) {
    *os << "{" << t.kind << ", \"" << t.text << "\", \"" << t.extra << "\", " << t.offset << "}";
}

Tok N(std::string text, std::uint32_t offset) {
    return {TOKEN_NOTE, std::move(text), "", offset};
}
Tok F(std::string text, std::uint32_t offset) {
    return {TOKEN_FIELD, std::move(text), "", offset};
}
Tok S(std::string text, std::uint32_t offset) {
    return {TOKEN_CHORD_SYMBOL, std::move(text), "", offset};
}
Tok C(std::string text, std::string extra, std::uint32_t offset) {
    return {TOKEN_CHORD, std::move(text), std::move(extra), offset};
}
Tok T(std::string text, std::string extra, std::uint32_t offset) {
    return {TOKEN_TUPLET, std::move(text), std::move(extra), offset};
}

// One block in a fresh set of records; the block is braced (startOffset > 0) unless told.
class Tokenized {
public:
    Tokenized(const std::string& text, std::uint32_t startOffset, std::uint32_t blockId = 0)
        : records_(std::make_unique<ConversionRecords>()) {
        TrackText* track = records_->trackPool.Acquire();
        track->blockId = blockId;
        track->startOffset = startOffset;
        std::strncpy(track->text, text.c_str(), kMaxScoreText);
        records_->tracks[static_cast<std::uint16_t>(blockId)] = track;
        records_->textLength = static_cast<std::uint32_t>(startOffset + text.size() + 1);
        result = TokenizeTrack(*track, records_->tokens[blockId], *records_);
        const TokenList& list = records_->tokens[blockId];
        for (std::size_t number = 0; number < list.size(); ++number) {
            const TokenRecord* token = list.At(number);
            if (token == nullptr) {
                ADD_FAILURE() << "token " << number << " has no record";
                continue;
            }
            EXPECT_EQ(token->blockId, blockId);
            ScoreToken expanded;
            ExpandToken(*token, expanded);
            tokens.push_back({expanded.kind, expanded.text, expanded.extra, expanded.offset});
        }
        for (const auto& [start, span] : records_->errors)
            spans.push_back({span.start, span.end, span.code});
    }
    ConvResult result = CONV_OK;
    std::vector<Tok> tokens;
    std::vector<Span> spans;

private:
    std::unique_ptr<ConversionRecords> records_;
};

struct Case {
    std::string text;
    std::vector<Tok> tokens;
};

} // namespace

TEST(CharClass, ClassesAndMayFollow) {
    const std::string classes[] = {"", "ZzXx", "CDEFGABcdefgab", "^_=", "0123456789/", "',", "~.", "-"};
    for (int cls = 1; cls <= CLASS_TIE; ++cls)
        for (char c : classes[cls])
            EXPECT_EQ(ClassOf(static_cast<unsigned char>(c)), cls) << c;
    for (unsigned char c : {' ', '|', ':', '!', '>', 'H', 'h', 'y', 'T', '\x88', '\xb1', '\xff'})
        EXPECT_EQ(ClassOf(c), CLASS_OTHER) << int(c);
    EXPECT_EQ(ClassOf(0), CLASS_END);

    // Rows: the class of the next character; the string lists the classes it may follow.
    const std::pair<int, std::vector<int>> allowed[] = {
        {CLASS_REST, {CLASS_OTHER}},
        {CLASS_LETTER, {CLASS_OTHER, CLASS_ACCIDENTAL}},
        {CLASS_ACCIDENTAL, {CLASS_OTHER, CLASS_ACCIDENTAL}},
        {CLASS_LENGTH, {CLASS_REST, CLASS_LETTER, CLASS_LENGTH, CLASS_OCTAVE}},
        {CLASS_OCTAVE, {CLASS_LETTER, CLASS_OCTAVE}},
        {CLASS_DYNAMIC, {CLASS_LETTER, CLASS_LENGTH, CLASS_OCTAVE, CLASS_DYNAMIC}},
        {CLASS_TIE, {CLASS_LETTER, CLASS_LENGTH, CLASS_OCTAVE, CLASS_DYNAMIC}},
        {CLASS_OTHER, {}},
        {CLASS_END,
         {CLASS_OTHER, CLASS_REST, CLASS_LETTER, CLASS_ACCIDENTAL, CLASS_LENGTH, CLASS_OCTAVE, CLASS_DYNAMIC,
          CLASS_TIE, CLASS_END}},
    };
    const int all[] = {CLASS_OTHER,  CLASS_REST,    CLASS_LETTER, CLASS_ACCIDENTAL, CLASS_LENGTH,
                       CLASS_OCTAVE, CLASS_DYNAMIC, CLASS_TIE,    CLASS_END};
    for (const auto& [next, currents] : allowed)
        for (int current : all) {
            const bool expected = std::find(currents.begin(), currents.end(), current) != currents.end();
            EXPECT_EQ(MayFollow(current, next), expected) << current << " then " << next;
        }
}

// Note tokens run while each byte may follow the one before it; white space, bar lines and
// comments separate tokens; `<`, `"`, `[` and `(` open fields, chord symbols, chords and tuplets,
// whose offsets point behind the opening character (tuplets: at the `(`).
TEST(Tokenizer, CutsTheBlockIntoTokens) {
    const std::string longField(70, 'K');
    const std::vector<Case> cases = {
        {"", {}},
        {" \t|\r\n| % C D\n  %x", {}},
        {"C2|D", {N("C2", 0), N("D", 3)}},
        {"C D", {N("C", 0), N("D", 2)}},
        {"CD", {N("C", 0), N("D", 1)}},
        {"^c'3/2~-", {N("^c'3/2~-", 0)}},
        {"c2'", {N("c2", 0), N("'", 2)}},
        {"z2-", {N("z2-", 0)}},
        {"z-", {N("z", 0), N("-", 1)}},
        {"C--", {N("C-", 0), N("-", 2)}},
        {"!C", {N("!C", 0)}},
        {"|:C", {N(":C", 1)}},
        {"]C", {N("]C", 0)}},
        {":|", {N(":", 0)}},
        {"~C", {N("~", 0), N("C", 1)}},
        {"a % <K:G>\nb", {N("a", 0), N("b", 10)}},
        {"<K:G>abc", {F("K:G", 1), N("a", 5), N("b", 6), N("c", 7)}},
        {"<K:%G\n>a", {F("K:%G\n", 1), N("a", 7)}},
        {"[CEG]3/2", {C("CEG", "3/2", 1)}},
        {"[CEG] 2", {C("CEG", "", 1), N("2", 6)}},
        {"[CEG]", {C("CEG", "", 1)}},
        {"[CE]| |C<L:1/8> D\"Am\"  E",
         {C("CE", "", 1), N("C", 7), F("L:1/8", 9), N("D", 16), S("Am", 18), N("E", 23)}},
        // Plain bytes at or above 0x80 that start no full-width character, before and after the
        // eighth byte.
        {"[C\x80G\xa1^c_e=gab]2", {C("C\x80G\xa1^c_e=gab", "2", 1)}},
        {"<K:Gmajor\xdf\x80>a", {F("K:Gmajor\xdf\x80", 1), N("a", 12)}},
        {"\"Am\"CEG", {S("Am", 1), N("C", 4), N("E", 5), N("G", 6)}},
        {"(3abc", {T("abc", "3", 0)}},
        {"(3 a b c", {T(" a b c", "3", 0)}},
        {"(3[CE]2ab", {T("[CE]2ab", "3", 0)}},
        {"(abc", {T("a", "", 0), N("b", 2), N("c", 3)}},
        {"(3ab", {T("ab", "3", 0)}},
        {"(3abcd", {T("abc", "3", 0), N("d", 5)}},
        // A tuplet's notes of every length end where a byte may not follow, also near the text's end.
        {"(3z2-z-C", {T("z2-z-", "3", 0), N("C", 7)}},
        {"(2C--", {T("C--", "2", 0)}},
        {"(2^c'3/2~-d_e", {T("^c'3/2~-d", "2", 0), N("_e", 11)}},
        {"(3^^^^^C2a,,b", {T("^^^^^C2a,,b", "3", 0)}},
        {"(4^c'3/2~-^c'3/2~-^c'3/2~-^c'3/2~- a", {T("^c'3/2~-^c'3/2~-^c'3/2~-^c'3/2~-", "4", 0), N("a", 35)}},
        {"(003ab%c d", {T("ab%c", "003", 0), N("d", 9)}},
        {"X:1", {N("X", 0), N(":", 1), N("1", 2)}},
        {"A>B", {N("A", 0), N(">B", 1)}},
        {"A<B", {N("A", 0), F("B", 2)}},
        {"(AB)", {T("A", "", 0), N("B", 2), N(")", 3)}},
        {"[K:G]", {C("K:G", "", 1)}},
        {"TC", {N("TC", 0)}},
        {"!trill!C", {N("!", 0), N("t", 1), N("r", 2), N("i", 3), N("l", 4), N("l", 5), N("!C", 6)}},
        // 64 places: the byte after the 64th is passed over.
        {"<" + longField,
         {F(longField.substr(0, 64), 1), N("K", 66), N("K", 67), N("K", 68), N("K", 69), N("K", 70)}},
        {"C" + std::string(70, '2'), {N("C" + std::string(63, '2'), 0), N("222222", 65)}},
        {"(3C" + std::string(70, '2'), {T("C" + std::string(63, '2'), "3", 0), N("22222", 68)}},
        {"[" + std::string(66, 'C') + "]", {C(std::string(64, 'C'), "", 1), N("C", 66), N("]", 67)}},
        {"<K:G", {F("K:G", 1)}},
        {"<", {F("", 1)}},
        {"(", {T("", "", 0)}},
        {"[", {C("", "", 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Tokenized t(c.text, 3);
        EXPECT_EQ(t.result, CONV_OK);
        EXPECT_EQ(t.tokens, c.tokens);
        EXPECT_TRUE(t.spans.empty());
    }
}

namespace {

struct FaultCase {
    const char* name;
    std::string text;
    ConvResult result;
    std::vector<Tok> tokens;
    std::vector<Span> bracedSpans;    // block at startOffset 10
    std::vector<Span> wholeTextSpans; // block that is the whole text
};

} // namespace

// A full-width character gets a span of 2 at its own position in a braced block (the whole-text
// block's were recorded by the source scan); inside a chord it also raises the flag, and inside
// a chord of a tuplet the tuplet's span carries it. A tuplet
// whose chord does not fit gets the tuplet flag and a span over the `(`, digits and elements;
// that flag replaces what the tuplet held, so an earlier chord's full-width flag is dropped.
TEST(Tokenizer, FullWidthCharactersAndOverlongTuplets) {
    const std::string bigChord = "[" + std::string(63, 'C') + "]";
    const std::vector<FaultCase> cases = {
        {"between tokens",
         "C" + kKanji + "D",
         CONV_OK,
         {N("C", 0), N("D", 3)},
         {{11, 13, CONV_ERR_FULL_WIDTH}},
         {}},
        {"in a comment", "C%" + kKanji + "\nD", CONV_OK, {N("C", 0), N("D", 5)}, {}, {}},
        {"in a field", "<K" + kKanji + ":G>", CONV_OK, {F("K", 1)}, {{12, 14, CONV_ERR_FULL_WIDTH}}, {}},
        {"in a chord symbol",
         "\"" + kKanji + "m\"",
         CONV_OK,
         {S("", 1)},
         {{11, 13, CONV_ERR_FULL_WIDTH}},
         {}},
        {"in a chord",
         "[C" + kKanji + "E]2",
         CONV_ERR_FULL_WIDTH,
         {C("C", "2", 1)},
         {{12, 14, CONV_ERR_FULL_WIDTH}},
         {}},
        {"two in a chord",
         "[" + kKanji + "C" + kKanji + "]",
         CONV_ERR_FULL_WIDTH,
         {C("", "", 1)},
         {{11, 13, CONV_ERR_FULL_WIDTH}, {14, 16, CONV_ERR_FULL_WIDTH}},
         {}},
        {"in a tuplet",
         "(3a" + kKanji + "bc",
         CONV_OK,
         {T("abc", "3", 0)},
         {{13, 15, CONV_ERR_FULL_WIDTH}},
         {}},
        {"in a chord of a tuplet",
         "(3[C" + kKanji + "]ab",
         CONV_ERR_FULL_WIDTH,
         {T("[C]ab", "3", 0)},
         {{10, 17, CONV_ERR_FULL_WIDTH}},
         {}},
        {"second byte is a letter",
         "\x82\x60"
         "B",
         CONV_OK,
         {N("B", 2)},
         {{10, 12, CONV_ERR_FULL_WIDTH}},
         {}},
        {"lead byte cut at the end", "C\x88", CONV_OK, {N("C", 0), N("\x88", 1)}, {}, {}},
        {"chord too long for the tuplet",
         "(3" + bigChord + "ab",
         CONV_ERR_TUPLET,
         {T("[ab", "3", 0)},
         {{10, 15, CONV_ERR_TUPLET}},
         {{0, 5, CONV_ERR_TUPLET}}},
        {"a full-width chord, then one too long for the tuplet",
         "(3[C" + kKanji + "]" + bigChord,
         CONV_ERR_TUPLET,
         {T("[C][", "3", 0)},
         {{10, 16, CONV_ERR_TUPLET}},
         {{0, 6, CONV_ERR_TUPLET}}},
        {"over-long tuplet and a full-width chord",
         "(3" + bigChord + "[C" + kKanji + "]",
         CONV_ERR_TUPLET | CONV_ERR_FULL_WIDTH,
         {T("[[C]", "3", 0)},
         {{10, 16, CONV_ERR_TUPLET | CONV_ERR_FULL_WIDTH}},
         {{0, 6, CONV_ERR_TUPLET}}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tokenized braced(c.text, 10);
        EXPECT_EQ(braced.result, c.result);
        EXPECT_EQ(braced.tokens, c.tokens);
        EXPECT_EQ(braced.spans, c.bracedSpans);
        Tokenized whole(c.text, 0);
        EXPECT_EQ(whole.result, c.result) << "the flags do not depend on the block";
        EXPECT_EQ(whole.tokens, c.tokens);
        EXPECT_EQ(whole.spans, c.wholeTextSpans);
    }
}

TEST(Tokenizer, TokensCarryTheirBlockAndStopWhenThePoolIsEmpty) {
    Tokenized second("C D", 5, 1);
    EXPECT_EQ(second.tokens, (std::vector<Tok>{N("C", 0), N("D", 2)}));

    // Drain the token pool but two records: the third token fails and the pass stops.
    auto records = std::make_unique<ConversionRecords>();
    for (std::size_t i = 0; i + 2 < kTokenCapacity; ++i)
        ASSERT_NE(records->tokenPool.Acquire(), nullptr);
    TrackText* track = records->trackPool.Acquire();
    ASSERT_NE(track, nullptr);
    std::strcpy(track->text, "a b c d");
    track->startOffset = 1;
    records->tracks[0] = track;
    EXPECT_EQ(TokenizeTrack(*track, records->tokens[0], *records), CONV_FAILED);
    EXPECT_EQ(records->tokens[0].size(), 2u);
    EXPECT_NE(records->tokens[0].At(1), nullptr);
    EXPECT_EQ(records->tokens[0].At(2), nullptr);

    // With room in the pool the tokens are its records in order, and the pool goes on behind them.
    auto roomy = std::make_unique<ConversionRecords>();
    TrackText* block = roomy->trackPool.Acquire();
    std::strcpy(block->text, "a b c d");
    roomy->tracks[0] = block;
    EXPECT_EQ(TokenizeTrack(*block, roomy->tokens[0], *roomy), CONV_OK);
    const TokenList& list = roomy->tokens[0];
    ASSERT_EQ(list.size(), 4u);
    for (std::size_t number = 0; number < list.size(); ++number)
        EXPECT_EQ(list.At(number), list.At(0) + number);
    EXPECT_EQ(roomy->tokenPool.InUse(), 4u);
    EXPECT_EQ(roomy->tokenPool.Acquire(), list.At(0) + 4);
}

// The readers shared with the second pass.
TEST(Tokenizer, SharedReaders) {
    struct DigitCase {
        std::string text;
        std::size_t size;
        std::uint32_t value;
        std::string stored;
        std::size_t endPos;
    };
    const std::vector<DigitCase> digits = {
        {"3abc", 33, 3, "3", 1},
        {"abc", 33, 0, "", 0},
        {"0015x", 33, 15, "0015", 4},
        {"123456", 4, 123, "123", 6}, // every digit is consumed, only size - 1 are stored
        {std::string(40, '9'), 33, 0xFFFFFFFFu, std::string(32, '9'), 40},
        {"4294967299", 33, 0xFFFFFFFFu, "4294967299", 10}, // saturates instead of wrapping to 3
    };
    for (const DigitCase& c : digits) {
        SCOPED_TRACE(c.text);
        SourceReader reader(c.text.c_str());
        char buffer[64];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(ReadDigits(buffer, c.size, reader), c.value);
        EXPECT_EQ(std::string(buffer), c.stored);
        EXPECT_EQ(reader.pos, c.endPos);
    }

    // A note's view ends on its last byte, where the position stays.
    SourceReader reader("^C2 D");
    const TextView note = ReadNoteView(reader);
    EXPECT_EQ(std::string(reader.data + note.start, note.length), "^C2");
    EXPECT_EQ(reader.pos, 2u);

    SourceReader group("CE]2/x");
    const BracketGroup chord = ReadBracketView(group);
    EXPECT_EQ(chord.result, CONV_OK);
    EXPECT_EQ(std::string(group.data + chord.inner.start, chord.inner.length), "CE");
    EXPECT_EQ(std::string(group.data + chord.extra.start, chord.extra.length), "2/");
    EXPECT_EQ(group.pos, 4u);
}

// A note's view agrees with the may-follow rule read one byte at a time, whatever its length and
// wherever the text ends: at every start of a text made of note bytes of every class.
TEST(Tokenizer, NoteViewsFollowTheMayFollowRule) {
    const std::string pieces[] = {"^", "_C", "c'", ",", "2", "/", "~", ".", "-", "z", " ", kKanji, "3/2"};
    std::string text;
    for (std::size_t i = 0; i < 400; ++i)
        text += pieces[(i * 7 + i / 13) % std::size(pieces)];
    text += "C" + std::string(80, '2') + "''C" + std::string(66, ',');
    for (const std::size_t cut : {text.size(), text.size() - 1, text.size() - 3, std::size_t{5}}) {
        const std::string part = text.substr(0, cut);
        for (std::size_t start = 0; start < part.size(); ++start) {
            SourceReader reader(part.c_str(), part.size());
            reader.pos = start;
            const TextView view = ReadNoteView(reader);
            std::size_t end = start;
            while (end + 1 < part.size() && end < start + kTokenTextSize &&
                   ByteMayFollow(static_cast<unsigned char>(part[end]),
                                 static_cast<unsigned char>(part[end + 1])))
                ++end;
            ASSERT_EQ(reader.pos, end) << "cut " << cut << " start " << start;
            ASSERT_EQ(view.length, std::min(end - start + 1, kTokenTextSize));
        }
    }
}

// The sums a note's record carries read back as the note's own bytes do: naturals anywhere in the
// accidentals (on each side of the eighth byte, where a note's first reading ends) and right behind
// a note, every class of byte, notes at and beyond the 64 places and notes with two accidental marks
// or more (those read by the interpreter itself), notes in the last bytes of the text.
TEST(Tokenizer, NoteRecordsCarryTheSumsOfTheirBytes) {
    const std::string text = "C ^=_^D,,2/3~.- =c'' __=^^=G ^^^=e// z3/4 x2- " + std::string(40, '_') +
                             "=^B''3 " + "A" + std::string(63, '2') + " a" + std::string(64, '\'') + " C" +
                             std::string(70, '2') +
                             "- ^C^=D ^^^^^=C ^^^^^^=C2 ^^^^^^^=C ^^^^^^^^=_c'3/ "
                             "#E kanji" +
                             kKanji + "F =^_e";
    auto records = std::make_unique<ConversionRecords>();
    TrackText* track = records->trackPool.Acquire();
    ASSERT_NE(track, nullptr);
    std::strcpy(track->text, text.c_str());
    track->startOffset = 1;
    records->tracks[0] = track;
    TokenizeTrack(*track, records->tokens[0], *records);

    const InterpreterState state;
    std::size_t summed = 0;
    for (std::size_t number = 0; number < records->tokens[0].size(); ++number) {
        const TokenRecord* record = records->tokens[0].At(number);
        if (record->kind != TOKEN_NOTE)
            continue;
        const TokenText note = TokenTextOf(*record);
        SCOPED_TRACE(std::string(note.text, note.length));
        summed += record->summed;
        const std::size_t marks = static_cast<std::size_t>(std::count_if(
            note.text, note.text + note.length, [](char c) { return ClassOf(c) == CLASS_ACCIDENTAL; }));
        if (marks >= 2) {
            EXPECT_EQ(record->summed, 0);
        }
        NoteSums sums;
        ASSERT_TRUE(NoteTokenSums(*record, sums));
        MusicItem fromRecord;
        MusicItem fromText;
        ASSERT_EQ(FillNote(sums, number, 0, note, fromRecord, state),
                  ParseNote(number, 0, note, fromText, state));
        EXPECT_EQ(fromRecord.kind, fromText.kind);
        EXPECT_EQ(fromRecord.noteId, fromText.noteId);
        EXPECT_EQ(fromRecord.accidental, fromText.accidental);
        EXPECT_EQ(fromRecord.octave, fromText.octave);
        EXPECT_EQ(fromRecord.lengthTicks, fromText.lengthTicks);
        EXPECT_EQ(fromRecord.velocity, fromText.velocity);
        EXPECT_EQ(fromRecord.tiedToNext, fromText.tiedToNext);
        EXPECT_EQ(fromRecord.sourceOffset, fromText.sourceOffset);
        EXPECT_EQ(fromRecord.sourceLength, fromText.sourceLength);
    }
    // All but the two notes the 64 places cut short and the ten with two marks or more.
    EXPECT_EQ(summed, 13u);
}

// A tuplet reads the same whether 64 places of text follow it (its notes then read by pairs of
// neighbours, up to the first chord or byte with its top bit set) or the text ends behind its last
// element: notes of every shape and length, chords, full-width characters, a lone lead byte, other
// bytes with their top bit set, bars and no number.
TEST(Tokenizer, TupletsReadTheSameWithAndWithoutRoomBehind) {
    const std::string cases[] = {
        "(3abc",
        "(3^c'2/3.-d,,e__=f'''",
        "(5ab[ceg]2cd e",
        "(3a\xA5"
        "bc",
        "(3a" + kKanji + "bc",
        "(3ab\x81",
        "(2" + kKanji + "ab",
        "(a b",
        "(2[CE]" + kKanji + "[DF]/",
        "(2" + std::string(30, '=') + "c" + std::string(20, '2') + "d",
        "(2" + std::string(10, '^') + "C" + std::string(50, '3') + "D",
        "(6|:a bc|]d",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        // Behind the tuplet: far more than 64 bytes, or only its own.
        const Tokenized roomy(text + " " + std::string(100, 'z'), 1);
        const Tokenized tight(text, 1);
        ASSERT_FALSE(roomy.tokens.empty());
        ASSERT_FALSE(tight.tokens.empty());
        EXPECT_EQ(roomy.tokens.front(), tight.tokens.front());
        EXPECT_EQ(roomy.result, tight.result);
        EXPECT_EQ(roomy.spans, tight.spans);
    }
}

// A note that would reach a tuplet's 64th place ends its run of notes; the general reading takes
// it when it fits the 64 places, else passes over it.
TEST(Tokenizer, ALongNoteEndsTheRunOfATuplet) {
    const std::string padding = " " + std::string(100, 'z');
    const Tokenized first("(3C" + std::string(70, '2') + padding, 1);
    ASSERT_FALSE(first.tokens.empty());
    EXPECT_EQ(first.tokens.front(), T("C" + std::string(63, '2'), "3", 0));
    const Tokenized behind("(3abC" + std::string(70, '2') + padding, 1);
    ASSERT_FALSE(behind.tokens.empty());
    EXPECT_EQ(behind.tokens.front(), T("ab222222", "3", 0));
}

} // namespace zezi
