// Tuplet text in, elements with one shared step, their note numbers and error spans out.
#include "support/EngineHarness.h"

#include "engine/NoteReader.h"
#include "engine/Tuplets.h"

#include <gtest/gtest.h>

#include <string_view>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace zezi {

namespace {

// One sounding element; pitch -1 marks a rest.
struct Element {
    std::uint32_t time;
    int pitch;
    std::uint32_t noteSeq;
    bool operator==(const Element&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Element& e) {
        return os << "{" << e.time << ", " << e.pitch << ", " << e.noteSeq << "}";
    }
};

std::vector<Element> ElementsOf(const EngineHarness& h) {
    std::vector<Element> out;
    for (const TimedItem& n : h.Notes())
        out.push_back({n.time, n.item.kind == ITEM_REST ? -1 : LimitedPitch(n.item), n.item.noteSeq});
    return out;
}

struct TupletCase {
    std::string text;
    std::int32_t lowestNote;
    ConvResult result;
    std::vector<Element> elements;
    std::vector<Span> spans;
};

// Pitches: a 71, b 73, c 62, e 66, C 50, D 52, E 54, F 55. A step of 320 ticks lasts 333,333.3 µs.
// n elements share one step taken from the last element's length (or the length written after a
// last chord); chord notes start together and share a note number, a rest takes the number of
// the note after it. Any fault drops the whole tuplet: it produces nothing and takes no time.
// The D after each tuplet shows where the time went.
const std::vector<TupletCase> kTupletCases = {
    {"(3abcD", 2, CONV_OK, {{0, 71, 0}, {333333, 73, 1}, {666666, 62, 2}, {1000000, 52, 3}}, {}},
    {"(3a2bcD", 2, CONV_OK, {{0, 71, 0}, {333333, 73, 1}, {666666, 62, 2}, {1000000, 52, 3}}, {}},
    {"(03 a b cD", 2, CONV_OK, {{0, 71, 0}, {333333, 73, 1}, {666666, 62, 2}, {1000000, 52, 3}}, {}},
    {"(3abc2D", 2, CONV_OK, {{0, 71, 0}, {666666, 73, 1}, {1333333, 62, 2}, {2000000, 52, 3}}, {}},
    {"(3[CE]abD",
     2,
     CONV_OK,
     {{0, 50, 0}, {0, 54, 0}, {333333, 71, 1}, {666666, 73, 2}, {1000000, 52, 3}},
     {}},
    {"(3ab[ce]2D",
     2,
     CONV_OK,
     {{0, 71, 0}, {666666, 73, 1}, {1333333, 62, 2}, {1333333, 66, 2}, {2000000, 52, 3}},
     {}},
    {"(3zabD", 2, CONV_OK, {{0, -1, 0}, {333333, 71, 0}, {666666, 73, 1}, {1000000, 52, 2}}, {}},
    {"(5abcdeD",
     2,
     CONV_OK,
     {{0, 71, 0}, {400000, 73, 1}, {800000, 62, 2}, {1200000, 64, 3}, {1600000, 66, 4}, {2000000, 52, 5}},
     {}},
    // Fewer elements than the number is no fault when the text simply ends.
    {"(3ab", 2, CONV_OK, {{0, 71, 0}, {333333, 73, 1}}, {}},
    // Two chords among the elements: the notes of each start together and share a number; a
    // chord's length sets the step only when it is the last element.
    {"(5a[CE]2[DF]bcD",
     2,
     CONV_OK,
     {{0, 71, 0},
      {400000, 50, 1},
      {400000, 54, 1},
      {800000, 52, 2},
      {800000, 55, 2},
      {1200000, 73, 3},
      {1600000, 62, 4},
      {2000000, 52, 5}},
     {}},
    // An empty chord counts as an element but has no note to carry its length.
    {"(3[]2abD", 2, CONV_OK, {{0, 71, 0}, {333333, 73, 1}, {666666, 52, 2}}, {}},
    // Invalid numbers are marked over the parenthesis and digits.
    {"(2abD", 2, CONV_ERR_TUPLET, {{0, 52, 0}}, {{0, 2, CONV_ERR_TUPLET}}},
    {"(4abcdD", 2, CONV_ERR_TUPLET, {{0, 52, 0}}, {{0, 2, CONV_ERR_TUPLET}}},
    {"(16ab", 2, CONV_ERR_TUPLET, {}, {{0, 3, CONV_ERR_TUPLET}}},
    {"(4294967299a", 2, CONV_ERR_TUPLET, {}, {{0, 11, CONV_ERR_TUPLET}}},
    {"(abc", 2, CONV_ERR_TUPLET, {{0, 73, 0}, {500000, 62, 1}}, {{0, 1, CONV_ERR_TUPLET}}},
    // Only the first 31 digits count: a 3 behind 30 zeros is read, behind 31 it is not.
    {"(" + std::string(30, '0') + "3abcD",
     2,
     CONV_OK,
     {{0, 71, 0}, {333333, 73, 1}, {666666, 62, 2}, {1000000, 52, 3}},
     {}},
    {"(" + std::string(31, '0') + "3abcD", 2, CONV_ERR_TUPLET, {{0, 52, 0}}, {{0, 33, CONV_ERR_TUPLET}}},
    // A rejected element: the octave mark cannot follow a length, so it is an element of its
    // own. The notes before the fault have used up their numbers.
    {"(3a2'bD", 2, CONV_ERR_NOTE, {{0, 52, 2}}, {{0, 2, CONV_ERR_TUPLET}}},
    // A quote, angle or closing bracket among the elements: marked over the elements, then over
    // the whole tuplet.
    {"(3\"a\"bcD", 2, CONV_ERR_TUPLET, {{0, 52, 0}}, {{0, 5, CONV_ERR_TUPLET}, {0, 7, CONV_ERR_TUPLET}}},
    {"(3<a>bcD", 2, CONV_ERR_TUPLET, {{0, 52, 0}}, {{0, 5, CONV_ERR_TUPLET}, {0, 7, CONV_ERR_TUPLET}}},
    {"(3]abcD", 2, CONV_ERR_TUPLET, {{0, 52, 0}}, {{0, 4, CONV_ERR_TUPLET}, {0, 6, CONV_ERR_TUPLET}}},
    // A faulty chord spoils the tuplet; its rest left an empty note, which is rejected as well.
    {"(3[Cz]abD",
     2,
     CONV_ERR_CHORD | CONV_ERR_NOTE,
     {{0, 52, 2}},
     {{0, 8, CONV_ERR_TUPLET}, {0, 2, CONV_ERR_TUPLET}}},
    {"(3Cab D", 51, CONV_ERR_PITCH_RANGE, {{0, 52, 2}}, {{0, 3, CONV_ERR_PITCH_RANGE}}},
};

TEST(Tuplets, ElementsNumbersAndFaults) {
    for (const TupletCase& c : kTupletCases) {
        SCOPED_TRACE(c.text);
        EngineHarness h;
        h.lowestNote = c.lowestNote;
        EXPECT_EQ(h.Run(c.text), c.result);
        EXPECT_EQ(ElementsOf(h), c.elements);
        EXPECT_EQ(h.Spans(), c.spans);
    }
}

struct StepCase {
    const char* text;
    std::size_t count;
    float step;
};

// Three fit in the time of two (by the single-precision third), five to seven in the time of
// four, nine to fifteen in the time of eight; every element gets the same length.
const std::vector<StepCase> kStepCases = {
    {"(3abc", 3, 320.0f},
    {"(3abc2", 3, 640.0f},
    {"(3abc/0", 3, 20480.0f},
    {"<L:1/8>(3abc", 3, 160.0f},
    {"(3ab[ce]2", 4, 640.0f},
    {"(3ab[c2e]", 4, 320.0f},
    {"(5abcde", 5, 384.0f},
    {"(6abcdef", 6, 320.0f},
    {"(7abcdefg", 7, 274.285714f},
    {"(9abcdefgab", 9, 426.666667f},
    {"(12abcdefgabcde", 12, 320.0f},
    {"(15abcdefgabcdefga", 15, 256.0f},
};

TEST(Tuplets, StepFollowsTheNumber) {
    EngineHarness h;
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(h.Run(c.text), CONV_OK);
        const auto notes = h.Notes();
        ASSERT_EQ(notes.size(), c.count);
        for (const TimedItem& n : notes)
            EXPECT_FLOAT_EQ(n.item.lengthTicks, c.step);
    }
}

// More than n elements in a token's text is a fault over the whole tuplet. The first pass never
// collects that many, so the token is made by hand.
TEST(Tuplets, TooManyElementsDropTheTuplet) {
    ScoreToken tuplet;
    tuplet.kind = TOKEN_TUPLET;
    std::strcpy(tuplet.text, "abcde");
    std::strcpy(tuplet.extra, "3");
    EngineHarness h;
    h.UseTokens("(3abcde", {tuplet});
    EXPECT_EQ(h.Interpret(), CONV_ERR_TUPLET);
    EXPECT_TRUE(h.Items().empty());
    EXPECT_EQ(h.Spans(), (std::vector<Span>{{0, 7, CONV_ERR_TUPLET}}));
}

TEST(Tuplets, ItemsCarryTheTupletTokenAndBlock) {
    EngineHarness h;
    h.blockId = 1;
    ASSERT_EQ(h.Run("C(3a[ce]b"), CONV_OK);
    const auto notes = h.Notes();
    ASSERT_EQ(notes.size(), 5u);
    for (std::size_t i = 1; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].item.tokenNo, 1u);
        EXPECT_EQ(notes[i].item.blockId, 1u);
    }
}

// Each element's note is written at its own bytes in the block, whether the tuplet's text is the
// block's own bytes or was put together without a full-width character.
TEST(Tuplets, ElementsKeepTheirPlacesInTheBlock) {
    struct Case {
        std::string text;
        std::vector<std::pair<std::uint32_t, std::uint16_t>> sources; // offset and length of each note
    };
    const Case cases[] = {
        {"(3abc", {{2, 1}, {3, 1}, {4, 1}}},
        {"(3a2 b c", {{2, 2}, {5, 1}, {7, 1}}},
        {"(3[CE]2ab", {{3, 1}, {4, 1}, {7, 1}, {8, 1}}},
        {"(3a\x82\xa0"
         "bc",
         {{2, 1}, {5, 1}, {6, 1}}},
        {"(3\x82\xa0"
         "abc",
         {{4, 1}, {5, 1}, {6, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EngineHarness h;
        h.Run(c.text);
        std::vector<std::pair<std::uint32_t, std::uint16_t>> sources;
        for (const TimedItem& n : h.Notes())
            sources.emplace_back(n.item.sourceOffset, n.item.sourceLength);
        EXPECT_EQ(sources, c.sources);
    }
}

// A tuplet whose notes the tokenizer found in a run (64 places of text behind it) is read by the
// note ends its record keeps; the same tuplet from a record without them is read element by
// element. Both give the same items, flags and spans: notes of every shape (naturals among two
// marks or more, blanks in front, ties, dynamics, long lengths), rests, faulty notes, a note
// outside the range, a run stopped by what follows it, and texts the run does not take whole (a
// comment, a quote, a chord).
TEST(Tuplets, KeptNoteEndsReadAsTheElements) {
    struct Case {
        std::string text;
        bool kept; // whether the record keeps the note ends
        std::int32_t lowestNote = 2;
    };
    const Case cases[] = {
        {"(3abc", true},
        {"(3^=c'2/3.-d,,e__=f'''", true},
        {"(3=^^c_=_B,=e ^^=^G", true},
        {"(5a b\tc\nd e", true},
        {"(3^^c__d^_e", true},
        {"(3z2x/a", true},
        {"(3a2'b", true},
        {"(3Cab", true, 51},
        {"(9abcdefgab", true},
        {"(5" + std::string(10, '^') + "C" + std::string(40, '3') + "Dd", true},
        {"(03ab~c-", true},
        {"(3a^^^c2/3b[ce]", true}, // the chord stops the run on its last note
        {"(3a%x\nbc", false},
        {"(3a\"b\"c", false},
        {"(3a[ce]b", false},
    };
    const std::string padding = " |" + std::string(80, 'z');
    const auto fields = [](const EngineHarness& h) {
        std::vector<std::vector<double>> out;
        for (const TimedItem& t : h.Items()) {
            const MusicItem& i = t.item;
            out.push_back({double(t.time), double(i.kind), double(i.blockId), double(i.keyId),
                           double(i.tiedToNext), double(i.tokenNo), double(i.noteSeq), double(i.sourceOffset),
                           double(i.lengthTicks), double(i.sourceLength), double(i.noteId),
                           double(i.accidental), double(i.octave), double(i.velocity), double(i.volume),
                           double(i.tempo), double(i.program)});
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EngineHarness kept;
        kept.lowestNote = c.lowestNote;
        kept.Tokenize(c.text + padding);
        const TokenList& list = kept.Records().tokens[0];
        ASSERT_NE(list.At(0), nullptr);
        EXPECT_EQ(list.At(0)->summed != 0, c.kept);
        // The same tokens as records of their own, without note ends.
        std::vector<ScoreToken> tokens(list.size());
        for (std::size_t number = 0; number < list.size(); ++number)
            ExpandToken(*list.At(number), tokens[number]);
        const ConvResult result = kept.Interpret();
        EngineHarness read;
        read.lowestNote = c.lowestNote;
        read.UseTokens(c.text + padding, tokens);
        EXPECT_EQ(read.Interpret(), result);
        EXPECT_EQ(read.Spans(), kept.Spans());
        EXPECT_EQ(fields(read), fields(kept));
    }
}

// A tuplet that cannot get an item for every element is dropped, and every item it did get goes
// back to the pool once.
TEST(Tuplets, ExhaustedItemPoolDropsTheTuplet) {
    EngineHarness h;
    h.Tokenize("(3abc");
    auto& pool = h.Records().itemPool;
    std::vector<MusicItem*> taken;
    while (MusicItem* item = pool.Acquire())
        taken.push_back(item);
    pool.Release(taken.back());
    pool.Release(taken[0]);
    EXPECT_EQ(h.Interpret(), CONV_FAILED);
    EXPECT_TRUE(h.Items().empty());
    EXPECT_EQ(pool.InUse(), pool.Capacity() - 2);
    EXPECT_NE(pool.Acquire(), nullptr);
    EXPECT_NE(pool.Acquire(), nullptr);
    EXPECT_EQ(pool.Acquire(), nullptr);
}

} // namespace

} // namespace zezi
