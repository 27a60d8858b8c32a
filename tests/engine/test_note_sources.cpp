// The note side table: hand-worked score texts in; each note's source bytes, event records and times checked.
#include "engine/CScoreConverter.h"
#include "engine/ConverterInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zezi {

namespace {

const std::string kKanji = "\x88\x9f"; // 亜, two bytes

struct ExpectedNote {
    std::string written; // the bytes the note's range must cover
    std::uint32_t start;
    std::uint32_t onMs;
    std::uint32_t offMs;
};

struct SourceCase {
    const char* name;
    std::string text;
    std::vector<ExpectedNote> notes; // in note-on order
};

class NoteSources : public ::testing::Test {
protected:
    NoteSources() : converter(std::make_unique<CScoreConverter>()), input(std::make_unique<PartInput>()) {}

    const NoteSourceTable& Convert(const std::string& text) {
        FillConverterInput(*input, 0, text);
        converter->Reset();
        converter->SetInput(input.get());
        converter->Convert();
        return converter->GetNoteSources();
    }

    std::unique_ptr<CScoreConverter> converter;
    std::unique_ptr<PartInput> input;
};

// A quarter note is 500 ms; times may differ from the microsecond timeline by the dropped fraction.
const std::vector<SourceCase> kCases = {
    {"PlainNotes", "C D2 z E/2", {{"C", 0, 0, 500}, {"D2", 2, 500, 1500}, {"E/2", 7, 2000, 2250}}},
    {"ChordNotesEachKeepTheirBytes",
     "[CEG]2 A",
     {{"C", 1, 0, 500}, {"E", 2, 0, 500}, {"G", 3, 0, 500}, {"A", 7, 1000, 1500}}},
    {"BlanksInAChordAreNotTheNote", "[C E G]", {{"C", 1, 0, 500}, {"E", 3, 0, 500}, {"G", 5, 0, 500}}},
    {"TupletElements",
     "(3abc d",
     {{"a", 2, 0, 333}, {"b", 3, 333, 666}, {"c", 4, 666, 1000}, {"d", 6, 1000, 1500}}},
    {"ChordInATuplet",
     "(3[CE]ab",
     {{"C", 3, 0, 333}, {"E", 4, 0, 333}, {"a", 6, 333, 666}, {"b", 7, 666, 1000}}},
    {"TieChainIsOneNoteOverItsWholeText", "C-C- C D", {{"C-C- C", 0, 0, 1500}, {"D", 7, 1500, 2000}}},
    {"TiedChordNoteSpansToItsPartner",
     "[C-E][CE]",
     {{"C-E][C", 1, 0, 1000}, {"E", 3, 0, 500}, {"E", 7, 500, 1000}}},
    {"TwoBlocksPlayTogether", "{C D}{E2}", {{"C", 1, 0, 500}, {"E2", 6, 0, 1000}, {"D", 3, 500, 1000}}},
    {"FullWidthBeforeTheNote", kKanji + " C D", {{"C", 3, 0, 500}, {"D", 5, 500, 1000}}},
    {"FullWidthInABracedBlock", kKanji + "{" + kKanji + "C}", {{"C", 5, 0, 500}}},
    {"FullWidthInsideATuplet",
     "(3" + kKanji + "abc",
     {{"a", 4, 0, 333}, {"b", 5, 333, 666}, {"c", 6, 666, 1000}}},
    {"FullWidthBetweenTupletElements",
     "(3a" + kKanji + "b" + kKanji + "c",
     {{"a", 2, 0, 333}, {"b", 5, 333, 666}, {"c", 8, 666, 1000}}},
    {"TempoChangeTimesTheNote", "<Q:60>C D", {{"C", 6, 0, 1000}, {"D", 8, 1000, 2000}}},
};

TEST_F(NoteSources, EachNoteHasItsBytesRecordsAndTimes) {
    for (const SourceCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const NoteSourceTable& table = Convert(c.text);
        const EventList& events = converter->GetEventList();
        ASSERT_EQ(table.size(), c.notes.size());
        for (std::size_t i = 0; i < table.size(); ++i) {
            SCOPED_TRACE(i);
            const NoteSource& note = table[i];
            const ExpectedNote& want = c.notes[i];
            EXPECT_EQ(note.start, want.start);
            EXPECT_EQ(c.text.substr(note.start, note.length), want.written);
            EXPECT_NEAR(note.onMs, want.onMs, 1);
            EXPECT_NEAR(note.offMs, want.offMs, 1);
            ASSERT_LT(note.onEvent, events.count);
            ASSERT_LT(note.offEvent, events.count);
            EXPECT_EQ(events[note.onEvent].message.status, 0x90);
            EXPECT_EQ(events[note.offEvent].message.status, 0x80);
            EXPECT_EQ(events[note.onEvent].message.data1, events[note.offEvent].message.data1);
            if (i > 0) {
                EXPECT_GT(note.onEvent, table[i - 1].onEvent);
            }
            EXPECT_EQ(table.OfEvent(note.onEvent), &note);
        }
    }
}

TEST_F(NoteSources, SameTimeNoteOffBeforeNoteOnStaysPaired) {
    // «C C»: the first C's note-off and the second C's note-on fall on one moment and are sent
    // off first; each note still gets its own records.
    const NoteSourceTable& table = Convert("C C C");
    ASSERT_EQ(table.size(), 3u);
    EXPECT_LT(table[0].offEvent, table[1].onEvent);
    EXPECT_LT(table[1].offEvent, table[2].onEvent);
    EXPECT_EQ(table[0].offMs, table[1].onMs);
}

TEST_F(NoteSources, PositionFindsTheNoteUnderOrAfterIt) {
    //                                       0123456789012
    const NoteSourceTable& table = Convert("C-C [EG] z A");
    const auto startAt = [&](std::uint32_t pos) -> int {
        const NoteSource* note = table.AtOrAfter(pos);
        return note == nullptr ? -1 : static_cast<int>(note->start);
    };
    EXPECT_EQ(startAt(0), 0);   // the tie chain
    EXPECT_EQ(startAt(2), 0);   // its second note belongs to it
    EXPECT_EQ(startAt(3), 5);   // a blank: the chord's first note behind it
    EXPECT_EQ(startAt(6), 6);   // the chord's second note
    EXPECT_EQ(startAt(9), 11);  // a rest: the note behind it
    EXPECT_EQ(startAt(12), -1); // nothing behind the last note
    EXPECT_EQ(table.OfEvent(0), nullptr);

    // Where ranges overlap, the innermost note: the E inside a tied C's range.
    const NoteSourceTable& tied = Convert("[C-E][CE]");
    ASSERT_NE(tied.AtOrAfter(3), nullptr);
    EXPECT_EQ(tied.AtOrAfter(3)->start, 3u);
    EXPECT_EQ(tied.AtOrAfter(6)->start, 1u);
}

// A chord that a full-width character cuts inside a tuplet shifts the places of the elements
// behind it (a fuzzer's find); however they fall, a note's bytes stay inside the text.
TEST_F(NoteSources, NoNoteReachesPastTheText) {
    const std::string text = "(9[fnf" + std::string(51, '\x81') + "z" + std::string(13, '\x81') + "nf" +
                             std::string(41, '\x81') + "z" + std::string(13, '\x81') + "f";
    const NoteSourceTable& table = Convert(text);
    ASSERT_FALSE(table.empty());
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_LE(table[i].End(), text.size()) << i;
}

TEST_F(NoteSources, FaultyNotesAreLeftOutAndTheLongestTextIsListedWhole) {
    EXPECT_TRUE(Convert("").empty());
    // A faulty chord and tuplet produce no note.
    const NoteSourceTable& table = Convert("[Cz] (2ab C");
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].start, 10u);

    // The longest text of one-byte short notes: every note is listed, the last one's note-off is
    // the record before the end record.
    const std::string unit = "<L:1/16><Q:255>";
    const std::size_t count = kMaxScoreText - unit.size();
    const NoteSourceTable& full = Convert(unit + std::string(count, 'C'));
    const EventList& events = converter->GetEventList();
    ASSERT_EQ(full.size(), count);
    EXPECT_EQ(full[count - 1].start, kMaxScoreText - 1);
    EXPECT_EQ(full[count - 1].offEvent, events.count - 2u);
}

TEST_F(NoteSources, LeftUnfilledTheTableStaysEmptyAndTheEventsAreTheSame) {
    // A part with chords, ties, a tuplet and a field: unfilled, the table is empty and the records
    // are those of a filled conversion; filled again, the table is what it was.
    const std::string text = "<Q:96>[CEG]2 A-A (3abc z d/2 {e}";
    const std::size_t notes = Convert(text).size();
    const EventList& events = converter->GetEventList();
    const std::vector<MidiEvent> filled(&events[0], &events[0] + events.count);
    ASSERT_GT(notes, 0u);

    converter->FillNoteSources(false);
    EXPECT_TRUE(Convert(text).empty());
    ASSERT_EQ(events.count, filled.size());
    for (std::size_t i = 0; i < filled.size(); ++i) {
        EXPECT_EQ(events[i].delta, filled[i].delta) << i;
        EXPECT_EQ(events[i].message, filled[i].message) << i;
    }

    converter->FillNoteSources(true);
    EXPECT_EQ(Convert(text).size(), notes);
}

} // namespace

} // namespace zezi
