// Score text in, note and rest items with their times and error spans out.
#include "support/EngineHarness.h"

#include "engine/NoteLanes.h"
#include "engine/NoteReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zezi {

namespace {

struct NoteCase {
    const char* text;
    std::uint32_t kind;
    std::int32_t noteId;
    std::int32_t accidental;
    std::int32_t octave;
    float lengthTicks;
    std::uint16_t velocity;
    std::uint32_t tied;
};

// A note token reads accidentals, one letter, octave marks, a length, dynamic marks and a tie.
// Lower case is one octave up; accidentals add (`=` resets) and stay on their own note; the
// length is a multiple of the unit (480 ticks), `//` meaning a half and the result limited to
// 30..30720; each `~` adds 5 to the velocity and each `.` takes 5 off, limited to 1..127; all
// four rest letters are rests. Fields before the note only set the state it is read with.
const std::vector<NoteCase> kNoteCases = {
    {"C", ITEM_NOTE, 50, 0, 0, 480, 100, 0},         {"B", ITEM_NOTE, 61, 0, 0, 480, 100, 0},
    {"c", ITEM_NOTE, 50, 0, 1, 480, 100, 0},         {"c'", ITEM_NOTE, 50, 0, 2, 480, 100, 0},
    {"C,", ITEM_NOTE, 50, 0, -1, 480, 100, 0},       {"^^C", ITEM_NOTE, 50, 2, 0, 480, 100, 0},
    {"^=C", ITEM_NOTE, 50, 0, 0, 480, 100, 0},       {"_C", ITEM_NOTE, 50, -1, 0, 480, 100, 0},
    {"C2", ITEM_NOTE, 50, 0, 0, 960, 100, 0},        {"C/2", ITEM_NOTE, 50, 0, 0, 240, 100, 0},
    {"C/", ITEM_NOTE, 50, 0, 0, 240, 100, 0},        {"C3/2", ITEM_NOTE, 50, 0, 0, 720, 100, 0},
    {"C//", ITEM_NOTE, 50, 0, 0, 240, 100, 0},       {"C2/", ITEM_NOTE, 50, 0, 0, 480, 100, 0},
    {"C0", ITEM_NOTE, 50, 0, 0, 30, 100, 0},         {"C/0", ITEM_NOTE, 50, 0, 0, 30720, 100, 0},
    {"C0/0", ITEM_NOTE, 50, 0, 0, 30, 100, 0},       {"C99", ITEM_NOTE, 50, 0, 0, 30720, 100, 0},
    {"C~~", ITEM_NOTE, 50, 0, 0, 480, 110, 0},       {"C...", ITEM_NOTE, 50, 0, 0, 480, 85, 0},
    {"C-", ITEM_NOTE, 50, 0, 0, 480, 100, 1},        {"C2-", ITEM_NOTE, 50, 0, 0, 960, 100, 1},
    {"C'~-", ITEM_NOTE, 50, 0, 1, 480, 105, 1},      {"!C", ITEM_NOTE, 50, 0, 0, 480, 100, 0},
    {"z2", ITEM_REST, 50, 0, 0, 960, 100, 0},        {"x", ITEM_REST, 50, 0, 0, 480, 100, 0},
    {"Z", ITEM_REST, 50, 0, 0, 480, 100, 0},         {"X/", ITEM_REST, 50, 0, 0, 240, 100, 0},
    {"<K:G>F", ITEM_NOTE, 55, 1, 0, 480, 100, 0},    {"<K:G>=F", ITEM_NOTE, 55, 0, 0, 480, 100, 0},
    {"<K:G>^F", ITEM_NOTE, 55, 1, 0, 480, 100, 0},   {"<K:Bb>e", ITEM_NOTE, 54, -1, 1, 480, 100, 0},
    {"<v:125>C~", ITEM_NOTE, 50, 0, 0, 480, 127, 0}, {"<v:1>C..", ITEM_NOTE, 50, 0, 0, 480, 1, 0},
    {"<L:1/8>C3", ITEM_NOTE, 50, 0, 0, 720, 100, 0}, {"C12", ITEM_NOTE, 50, 0, 0, 5760, 100, 0},
    {"C/2~-", ITEM_NOTE, 50, 0, 0, 240, 105, 1},     {"C3/.", ITEM_NOTE, 50, 0, 0, 720, 95, 0},
};

TEST(Notes, TokenTextGivesItemFields) {
    EngineHarness h;
    for (const NoteCase& c : kNoteCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(h.Run(c.text), CONV_OK);
        EXPECT_TRUE(h.Spans().empty());
        const auto notes = h.Notes();
        ASSERT_EQ(notes.size(), 1u);
        const MusicItem& item = notes[0].item;
        EXPECT_EQ(notes[0].time, 0u);
        EXPECT_EQ(item.kind, c.kind);
        if (c.kind == ITEM_NOTE) {
            EXPECT_EQ(item.noteId, c.noteId);
            EXPECT_EQ(item.accidental, c.accidental);
            EXPECT_EQ(item.octave, c.octave);
        }
        EXPECT_FLOAT_EQ(item.lengthTicks, c.lengthTicks);
        EXPECT_EQ(item.velocity, c.velocity);
        EXPECT_EQ(item.tiedToNext, c.tied);
        EXPECT_EQ(item.blockId, 0u);
    }
}

TEST(Notes, ConsecutiveNotesAreTimedAndNumbered) {
    EngineHarness h;
    ASSERT_EQ(h.Run("C D|z E2 F"), CONV_OK);
    const auto notes = h.Notes();
    ASSERT_EQ(notes.size(), 5u);
    const std::uint32_t times[] = {0, 500000, 1000000, 1500000, 2500000};
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(notes[i].time, times[i]);
        EXPECT_EQ(notes[i].item.noteSeq, i);
        EXPECT_EQ(notes[i].item.tokenNo, i);
    }
}

TEST(Notes, ItemsCarryTheirBlock) {
    EngineHarness h;
    h.blockId = 1;
    ASSERT_EQ(h.Run("C"), CONV_OK);
    ASSERT_EQ(h.Notes().size(), 1u);
    EXPECT_EQ(h.Notes()[0].item.blockId, 1u);
}

struct FaultCase {
    const char* text;
    std::int32_t lowestNote;
    ConvResult result;
    std::vector<Span> spans;
    std::vector<std::uint32_t> noteTimes; // of the notes that remain
    std::vector<std::uint32_t> noteSeqs;
};

// A token with no letter or rest letter, or with characters out of order, is a note error; a note
// whose pitch (limited to 2..109) lies below the part's lowest note is a range error. Either way
// the token is marked in the text, produces nothing and takes no time, but uses up its note number.
const std::vector<FaultCase> kFaultCases = {
    {"2 D", 2, CONV_ERR_NOTE, {{0, 1, CONV_ERR_NOTE}}, {0}, {1}},
    {"' D", 2, CONV_ERR_NOTE, {{0, 1, CONV_ERR_NOTE}}, {0}, {1}},
    {"~C D", 2, CONV_ERR_NOTE, {{0, 1, CONV_ERR_NOTE}}, {0, 500000}, {1, 2}},
    {"c2' D", 2, CONV_ERR_NOTE, {{2, 3, CONV_ERR_NOTE}}, {0, 1000000}, {0, 2}},
    {"X:1", 2, CONV_ERR_NOTE, {{1, 2, CONV_ERR_NOTE}, {2, 3, CONV_ERR_NOTE}}, {0}, {0}},
    {"C, D", 40, CONV_ERR_PITCH_RANGE, {{0, 2, CONV_ERR_PITCH_RANGE}}, {0}, {1}},
    // Beyond the scale the pitch is limited first, so the full range never reports it.
    {"C,,,,,, c''''''", 2, CONV_OK, {}, {0, 500000}, {0, 1}},
    {"c''''''", 50, CONV_OK, {}, {0}, {0}},
    {"c''''''", 40, CONV_OK, {}, {0}, {0}},
};

TEST(Notes, FaultyTokensAreMarkedAndTakeNoTime) {
    for (const FaultCase& c : kFaultCases) {
        SCOPED_TRACE(c.text);
        EngineHarness h;
        h.lowestNote = c.lowestNote;
        EXPECT_EQ(h.Run(c.text), c.result);
        EXPECT_EQ(h.Spans(), c.spans);
        std::vector<std::uint32_t> times, seqs;
        for (const TimedItem& n : h.Notes()) {
            times.push_back(n.time);
            seqs.push_back(n.item.noteSeq);
        }
        EXPECT_EQ(times, c.noteTimes);
        EXPECT_EQ(seqs, c.noteSeqs);
    }
}

TEST(Notes, RangeCheckUsesTheHighestNoteToo) {
    EngineHarness h;
    h.highestNote = 60;
    EXPECT_EQ(h.Run("C c"), CONV_ERR_PITCH_RANGE);
    ASSERT_EQ(h.Notes().size(), 1u);
    EXPECT_EQ(h.Spans(), (std::vector<Span>{{2, 3, CONV_ERR_PITCH_RANGE}}));
}

TEST(Notes, SpansCountFromTheBlockStart) {
    EngineHarness h;
    h.startOffset = 100;
    h.Run("C 2");
    EXPECT_EQ(h.Spans(), (std::vector<Span>{{102, 103, CONV_ERR_NOTE}}));
}

// At tempo 110 a quarter note lasts 545,454.54… µs: the whole microseconds are added step by
// step and the carried fractions make up the rest, so nothing drifts.
TEST(Notes, FractionsOfMicrosecondsAreCarried) {
    EngineHarness h;
    std::string text = "<Q:110>";
    for (int i = 0; i < 12; ++i)
        text += "C ";
    ASSERT_EQ(h.Run(text), CONV_OK);
    const auto notes = h.Notes();
    ASSERT_EQ(notes.size(), 12u);
    EXPECT_EQ(notes[1].time, 545454u);
    EXPECT_EQ(notes[11].time, 6000000u);
}

TEST(Notes, AdvanceTimeCarriesAcrossCalls) {
    InterpreterState state;
    state.tempo = 110;
    AdvanceTime(state, 480.0f);
    EXPECT_EQ(state.time, 545454u);
    AdvanceTime(state, 480.0f);
    EXPECT_EQ(state.time, 1090909u); // 0.545 + 0.545 carries one microsecond
    EXPECT_NEAR(state.accumulator, 0.0909f, 1e-3f);
}

// A block may not reach 2^31 microseconds: the first token that would start there stops the pass.
// Worked by hand: at <Q:32> a C/0 (30720 ticks) lasts 30720 x 125000 / 32 = 120,000,000 us; at
// <Q:125> it lasts 30,720,000 us and a tick 1000 us, so 17 long notes at 32 and 3 at 125 end at
// 2,132,160,000 us, 15,323,648 us short of 2^31 = 2,147,483,648. A last C of 1961427/61440 of a
// quarter (15323.6484375 ticks) lasts 15,323,648.4375 us and ends exactly at the limit; one of
// 3138283/98304 (15323.6474609375 ticks) lasts 15,323,647.4609375 us and ends 1 us before it,
// where the D still starts (the E behind it would start 480,000 us later, past the limit).
TEST(Notes, OverlongBlockStopsWithFailure) {
    const auto repeated = [](const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += text;
        return out;
    };
    const std::string longNotes = "<Q:32>" + repeated("C/0 ", 17) + "<Q:125>" + repeated("C/0 ", 3);
    const struct {
        const char* name;
        std::string text;
        std::size_t notes;
        std::uint32_t lastTime;
    } cases[] = {
        {"twenty long notes at 32", "<Q:32>" + repeated("C/0 ", 20), 18, 17u * 120000000u},
        {"the last note ends exactly at the limit", longNotes + "C1961427/61440 D E", 21, 2132160000u},
        {"the last note ends 1 us before it", longNotes + "C3138283/98304 D E", 22, 2147483647u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        EXPECT_EQ(h.Run(c.text), CONV_FAILED);
        const auto notes = h.Notes();
        ASSERT_EQ(notes.size(), c.notes);
        EXPECT_EQ(notes.back().time, c.lastTime);
        EXPECT_TRUE(h.Spans().empty());
    }
}

// With the item pool used up every note is skipped with a failure and nothing is lost or
// released twice; the pass still reads the rest of the block.
TEST(Notes, ExhaustedItemPoolFailsWithoutDamage) {
    EngineHarness h;
    h.Tokenize("C D");
    auto& pool = h.Records().itemPool;
    std::vector<MusicItem*> taken;
    while (MusicItem* item = pool.Acquire())
        taken.push_back(item);
    EXPECT_EQ(h.Interpret(), CONV_FAILED);
    EXPECT_TRUE(h.Items().empty());
    pool.Release(taken.back());
    EXPECT_EQ(h.Interpret(), CONV_FAILED); // C gets the one record, D finds none
    ASSERT_EQ(h.Notes().size(), 1u);
    EXPECT_EQ(pool.InUse(), pool.Capacity());
}

TEST(Notes, LengthMultiplierReadsNumeratorAndDenominator) {
    EXPECT_DOUBLE_EQ(LengthMultiplier(""), 1.0);
    EXPECT_DOUBLE_EQ(LengthMultiplier("3/2"), 1.5);
    EXPECT_DOUBLE_EQ(LengthMultiplier("/4"), 0.25);
    EXPECT_DOUBLE_EQ(LengthMultiplier("//"), 0.5);
    EXPECT_DOUBLE_EQ(LengthMultiplier("2//4"), 0.5); // a second slash is read as nothing
    EXPECT_DOUBLE_EQ(LengthMultiplier("007"), 7.0);
    EXPECT_DOUBLE_EQ(LengthMultiplier("/"), 0.5);
    EXPECT_DOUBLE_EQ(LengthMultiplier("0"), 0.0);
    EXPECT_DOUBLE_EQ(LengthMultiplier("7"), 7.0);
    EXPECT_DOUBLE_EQ(LengthMultiplier("12"), 12.0);
    EXPECT_DOUBLE_EQ(LengthMultiplier("3/"), 1.5);
    EXPECT_DOUBLE_EQ(LengthMultiplier("/3"), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(LengthMultiplier("12345678901234567/1"), 12345678901234567.0); // read as double
    EXPECT_TRUE(std::isinf(LengthMultiplier("1/0")));
    // Only the first 31 characters count, so the denominator here is cut off.
    EXPECT_DOUBLE_EQ(LengthMultiplier((std::string(29, '0') + "12/2").c_str()), 12.0);
}

TEST(Notes, ValidNoteTextFollowsTheOrderOfANoteToken) {
    EXPECT_TRUE(ValidNoteText(""));
    EXPECT_TRUE(ValidNoteText("^c'3/2~-"));
    EXPECT_TRUE(ValidNoteText(" E"));
    EXPECT_FALSE(ValidNoteText("CD"));
    EXPECT_FALSE(ValidNoteText("c2'"));
    EXPECT_FALSE(ValidNoteText("z-"));
    EXPECT_FALSE(ValidNoteText("C-~"));
}

// The interval of sounding pitches holds exactly the pitches whose limited pitch lies inside
// lowest..highest, for limits inside, at and beyond both ends of the scale and crossed ones.
TEST(Notes, SoundingRangeHoldsThePitchesWhoseLimitedPitchIsInRange) {
    for (int lowest = -3; lowest <= 112; ++lowest)
        for (int highest = -3; highest <= 112; ++highest) {
            const SoundingRange range = SoundingRangeOf(lowest, highest);
            for (int pitch = -300; pitch <= 300; ++pitch) {
                const int limited = std::clamp(pitch, kLowestPitch, kHighestPitch);
                const bool inside = limited >= lowest && limited <= highest;
                if ((static_cast<std::uint32_t>(pitch - range.low) <= range.span) != inside)
                    FAIL() << "lowest " << lowest << " highest " << highest << " pitch " << pitch;
            }
        }
}

// Reading a whole note text to its end finds it in order exactly when the run that stops at the
// first byte out of order takes all of it, and then sums the same; every text of up to three
// bytes from the note characters and a few others is tried.
TEST(Notes, WholeNoteReadAgreesWithTheRunRead) {
    const std::string bytes = "CcGzx^_='/,29~.- %#";
    std::vector<std::string> texts = {""};
    for (std::size_t length = 1; length <= 3; ++length)
        for (std::size_t i = 0, n = texts.size(); i < n; ++i)
            if (texts[i].size() == length - 1)
                for (const char c : bytes)
                    texts.push_back(texts[i] + c);
    for (const std::string& text : texts) {
        NoteSums run;
        NoteSums whole;
        const bool inOrder = ReadNoteRun(text.data(), text.size(), run) == text.size();
        ASSERT_EQ(ReadWholeNote(text.data(), text.size(), whole), inOrder) << text;
        if (inOrder) {
            EXPECT_EQ(whole.sum, run.sum) << text;
            EXPECT_EQ(whole.atNatural, run.atNatural) << text;
        }
    }
}

// Sharp keys raise F C G D A E B in that order, flat keys lower B E A D G C F; the keys come in
// major/minor pairs from seven sharps (1, 2) over none (15, 16) to seven flats (29, 30).
TEST(Notes, KeyTableFollowsTheCircleOfFifths) {
    const std::int32_t sharpOrder[7] = {55, 50, 57, 52, 59, 54, 61};
    const std::int32_t flatOrder[7] = {61, 54, 59, 52, 57, 50, 55};
    for (std::uint32_t keyId = 1; keyId <= 30; ++keyId) {
        SCOPED_TRACE(KeyName(keyId));
        const int pair = static_cast<int>((keyId - 1) / 2);
        const int sharps = pair < 7 ? 7 - pair : 0;
        const int flats = pair > 7 ? pair - 7 : 0;
        for (int i = 0; i < 7; ++i) {
            const int sharpExpected = i < sharps ? 1 : (7 - i <= flats ? -1 : 0);
            EXPECT_EQ(KeyAccidental(sharpOrder[i], keyId), sharpExpected) << "letter " << sharpOrder[i];
            const int flatExpected = i < flats ? -1 : (7 - i <= sharps ? 1 : 0);
            EXPECT_EQ(KeyAccidental(flatOrder[i], keyId), flatExpected) << "letter " << flatOrder[i];
        }
        EXPECT_EQ(KeyIdOfName(KeyName(keyId)), keyId);
    }
    EXPECT_EQ(KeyAccidental(50, 0), 0);
    EXPECT_EQ(KeyAccidental(51, 1), 0); // not a letter's noteId
    // Only a key's name exactly, case and every byte included, names a key.
    for (const char* other : {"g", "", "H", "E#", "Fb", "Dbm", "Gm ", " G", "Gmm", "G#x", "Bbb", "C#mm", "m"})
        EXPECT_EQ(KeyIdOfName(other), 15u) << other;
    EXPECT_EQ(KeyIdOfName(nullptr), 15u);
}

} // namespace

} // namespace zezi
