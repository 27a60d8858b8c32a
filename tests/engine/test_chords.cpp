// Chord and chord-symbol text in, note items sounding together, the time step and spans out.
#include "support/EngineHarness.h"

#include "engine/Chords.h"
#include "engine/NoteReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace zezi {

namespace {

struct Sounding {
    std::uint32_t time;
    int pitch;
    float lengthTicks;
    std::uint32_t noteSeq;
    bool operator==(const Sounding&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Sounding& s) {
        return os << "{" << s.time << ", " << s.pitch << ", " << s.lengthTicks << ", " << s.noteSeq << "}";
    }
};

std::vector<Sounding> SoundingOf(const EngineHarness& h) {
    std::vector<Sounding> out;
    for (const TimedItem& n : h.Notes())
        out.push_back({n.time, LimitedPitch(n.item), n.item.lengthTicks, n.item.noteSeq});
    return out;
}

struct ChordCase {
    const char* text;
    std::int32_t lowestNote;
    ConvResult result;
    std::vector<Sounding> notes;
    std::vector<Span> spans;
};

// The notes of a chord start together and share one note number; each keeps its own length. The
// time then moves by the length written after the chord, else by the length of the last note
// that sounded (nothing when none did). A rest or a nested construct spoils the whole chord, and
// so does a seventh note; a single faulty or out-of-range note is dropped while the rest sound.
// Every span covers the chord's inner text. The D after each chord shows where the time went.
const std::vector<ChordCase> kChordCases = {
    {"[CEG]D", 2, CONV_OK, {{0, 50, 480, 0}, {0, 54, 480, 0}, {0, 57, 480, 0}, {500000, 52, 480, 1}}, {}},
    {"[C E G]D", 2, CONV_OK, {{0, 50, 480, 0}, {0, 54, 480, 0}, {0, 57, 480, 0}, {500000, 52, 480, 1}}, {}},
    {"[CEG]2D", 2, CONV_OK, {{0, 50, 480, 0}, {0, 54, 480, 0}, {0, 57, 480, 0}, {1000000, 52, 480, 1}}, {}},
    {"[C2E]D", 2, CONV_OK, {{0, 50, 960, 0}, {0, 54, 480, 0}, {500000, 52, 480, 1}}, {}},
    {"[CE2]D", 2, CONV_OK, {{0, 50, 480, 0}, {0, 54, 960, 0}, {1000000, 52, 480, 1}}, {}},
    {"<L:1/8>[CE]3/2D", 2, CONV_OK, {{0, 50, 240, 0}, {0, 54, 240, 0}, {375000, 52, 240, 1}}, {}},
    {"[C%x\nE]D", 2, CONV_OK, {{0, 50, 480, 0}, {0, 54, 480, 0}, {500000, 52, 480, 1}}, {}},
    {"[C%xE]D", 2, CONV_OK, {{0, 50, 480, 0}, {500000, 52, 480, 1}}, {}}, // the comment runs to the end
    {"[CEGceg]",
     2,
     CONV_OK,
     {{0, 50, 480, 0}, {0, 54, 480, 0}, {0, 57, 480, 0}, {0, 62, 480, 0}, {0, 66, 480, 0}, {0, 69, 480, 0}},
     {}},
    {"[]D", 2, CONV_OK, {{0, 52, 480, 1}}, {}},
    {"[]2D", 2, CONV_OK, {{1000000, 52, 480, 1}}, {}},
    {"[CEGcegb]D", 2, CONV_ERR_TOO_MANY_NOTES, {{0, 52, 480, 1}}, {{1, 8, CONV_ERR_TOO_MANY_NOTES}}},
    {"[Cz]D", 2, CONV_ERR_CHORD, {{0, 52, 480, 1}}, {{1, 3, CONV_ERR_CHORD}}},
    {"[Cz]2D", 2, CONV_ERR_CHORD, {{1000000, 52, 480, 1}}, {{1, 3, CONV_ERR_CHORD}}},
    {"[C(E]D", 2, CONV_ERR_CHORD, {{0, 52, 480, 1}}, {{1, 4, CONV_ERR_CHORD}}},
    {"[CEGcegbz]", 2, CONV_ERR_TOO_MANY_NOTES, {}, {{1, 9, CONV_ERR_TOO_MANY_NOTES}}},
    {"[zCEGceg b]",
     2,
     CONV_ERR_CHORD | CONV_ERR_TOO_MANY_NOTES,
     {},
     {{1, 10, CONV_ERR_CHORD | CONV_ERR_TOO_MANY_NOTES}}},
    {"[C[E]]", 2, CONV_ERR_CHORD | CONV_ERR_NOTE, {}, {{1, 4, CONV_ERR_CHORD}, {5, 6, CONV_ERR_NOTE}}},
    {"[C2']D", 2, CONV_ERR_NOTE, {{0, 50, 960, 0}, {1000000, 52, 480, 1}}, {{1, 4, CONV_ERR_NOTE}}},
    {"[K:G]", 2, CONV_ERR_NOTE, {{0, 57, 480, 0}}, {{1, 4, CONV_ERR_NOTE}}}, // "K" fails, ":G" sounds
    {"[C,EG]D",
     50,
     CONV_ERR_PITCH_RANGE,
     {{0, 54, 480, 0}, {0, 57, 480, 0}, {500000, 52, 480, 1}},
     {{1, 5, CONV_ERR_PITCH_RANGE}}},
    // The step is the last note that sounded, not the last note written.
    {"[EG2C,]D",
     50,
     CONV_ERR_PITCH_RANGE,
     {{0, 54, 480, 0}, {0, 57, 960, 0}, {1000000, 52, 480, 1}},
     {{1, 6, CONV_ERR_PITCH_RANGE}}},
    {"[C,]D", 50, CONV_ERR_PITCH_RANGE, {{0, 52, 480, 1}}, {{1, 3, CONV_ERR_PITCH_RANGE}}},
    // A chord symbol neither sounds, nor takes time, nor uses a note number.
    {"C\"Am\"D", 2, CONV_OK, {{0, 50, 480, 0}, {500000, 52, 480, 1}}, {}},
    {"\"G7\"[GBd]\"(x<\"D",
     2,
     CONV_OK,
     {{0, 57, 480, 0}, {0, 61, 480, 0}, {0, 64, 480, 0}, {500000, 52, 480, 1}},
     {}},
};

TEST(Chords, NotesTimeStepAndFaults) {
    for (const ChordCase& c : kChordCases) {
        SCOPED_TRACE(c.text);
        EngineHarness h;
        h.lowestNote = c.lowestNote;
        EXPECT_EQ(h.Run(c.text), c.result);
        EXPECT_EQ(SoundingOf(h), c.notes);
        EXPECT_EQ(h.Spans(), c.spans);
    }
}

TEST(Chords, ItemsCarryTheChordTokenAndBlock) {
    EngineHarness h;
    h.blockId = 1;
    ASSERT_EQ(h.Run("C[EG]"), CONV_OK);
    const auto notes = h.Notes();
    ASSERT_EQ(notes.size(), 3u);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(notes[i].item.tokenNo, 1u);
        EXPECT_EQ(notes[i].item.blockId, 1u);
    }
}

// The chord's text splits by the body note rule into views at their offsets in the block; a rest
// letter is no chord note: the chord is faulty and the note's text ends before the rest. The sums
// taken in the same walk fill each note as reading its text again does.
TEST(Chords, SplitChordUsesTheBodyNoteRule) {
    struct Case {
        const char* text;
        ConvResult result;
        std::vector<std::string_view> notes;
        std::vector<std::uint32_t> offsets; // the chord's text starts at 10
    };
    const Case cases[] = {
        {"^C2E,/G'~-", CONV_OK, {"^C2", "E,/", "G'~-"}, {10, 13, 16}},
        {" zE", CONV_ERR_CHORD, {" ", "E"}, {10, 12}},
        {"=^F_=g, c3/2.-", CONV_OK, {"=^F", "_=g,", " c3/2.-"}, {10, 13, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TokenText chord{c.text, std::strlen(c.text), 10, 1};
        TokenText notes[kMaxChordNotes];
        NoteSums sums[kMaxChordNotes];
        int count = 0;
        EXPECT_EQ(SplitChord(chord, notes, sums, count), c.result);
        ASSERT_EQ(count, static_cast<int>(c.notes.size()));
        const InterpreterState state;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(std::string_view(notes[i].text, notes[i].length), c.notes[i]);
            EXPECT_EQ(notes[i].offset, c.offsets[i]);
            EXPECT_EQ(notes[i].blockId, 1u);
            if (c.result != CONV_OK)
                continue;
            MusicItem reread;
            MusicItem summed;
            EXPECT_EQ(ParseNote(7, 3, notes[i], reread, state), CONV_OK);
            EXPECT_EQ(FillNote(sums[i], 7, 3, notes[i], summed, state), CONV_OK);
            const auto fields = [](const MusicItem& m) {
                return std::make_tuple(m.kind, m.noteId, m.accidental, m.octave, m.lengthTicks, m.velocity,
                                       m.tiedToNext, m.sourceOffset, m.sourceLength, m.tokenNo, m.noteSeq,
                                       m.blockId);
            };
            EXPECT_EQ(fields(reread), fields(summed));
        }
    }
}

// Where a note may start, a terminator ends the chord's text, in a comment too; inside a note's run
// it is read like the bytes that may follow anything. A line feed ends a comment and starts a note.
TEST(Chords, SplitChordStopsAtATerminatorWhereANoteMayStart) {
    using namespace std::string_view_literals;
    struct Case {
        std::string_view text;
        std::vector<std::string_view> notes;
    };
    const Case cases[] = {
        {"\0CE"sv, {}},
        {"C%x\0\nE"sv, {"C"}},
        {"C%x\n\0E"sv, {"C", "\n\0"sv, "E"}},
        {"C\0E"sv, {"C\0"sv, "E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        const TokenText chord{c.text.data(), c.text.size(), 0, 0};
        TokenText notes[kMaxChordNotes];
        int count = 0;
        EXPECT_EQ(SplitChord(chord, notes, count), CONV_OK);
        ASSERT_EQ(count, static_cast<int>(c.notes.size()));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(std::string_view(notes[i].text, notes[i].length), c.notes[i]);
    }
}

TEST(Chords, ExhaustedItemPoolDropsNotesButKeepsTheStep) {
    EngineHarness h;
    h.Tokenize("[CE]2D");
    auto& pool = h.Records().itemPool;
    std::vector<MusicItem*> taken;
    while (MusicItem* item = pool.Acquire())
        taken.push_back(item);
    pool.Release(taken.back());
    // C takes the last record, E and D find none; the chord still moves on by its written length.
    EXPECT_EQ(h.Interpret(), CONV_FAILED);
    EXPECT_EQ(SoundingOf(h), (std::vector<Sounding>{{0, 50, 480, 0}}));
    EXPECT_TRUE(h.Spans().empty());
}

} // namespace

} // namespace zezi
