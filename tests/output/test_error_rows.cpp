// Error rows: CP932 texts and converted parts in; lines, columns, span-less rows and header hints checked.
#include "output/ErrorRows.h"

#include "engine/ConvResult.h"
#include "output/HeaderHint.h"
#include "output/TextPlace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zezi {

namespace {

const std::string kNoteError = kConvMessages[2].message;
const std::string kFailed = kConvMessages[13].message;

// Line, column and box position of byte offsets: a double-byte character is one column and one
// position, CR, LF and CR LF each end a line (and are one position), an offset inside a
// character or a CR LF pair stays on the character, an offset at or past the end is placed at
// the end.
TEST(TextPlace, OffsetsBecomeLinesCharacterColumnsAndBoxPositions) {
    struct Case {
        std::string text;
        std::size_t offset;
        std::size_t line, column, lineStart;
        int position;
    };
    const std::string kA = "\x82\xA0"; // あ
    const std::vector<Case> cases = {
        {"CDE", 2, 1, 3, 0, 2},
        {kA + kA + "H", 4, 1, 3, 0, 2},   // two double-byte characters before H
        {kA + "H", 1, 1, 1, 0, 0},        // inside the double-byte character
        {"C\nD H", 4, 2, 3, 2, 4},        // LF
        {"C D\rE H\r", 6, 2, 3, 4, 6},    // lone CR
        {"C\r\nD\r\nE H", 8, 3, 3, 6, 6}, // CR LF is one line end and one position
        {"C\r\nD", 2, 1, 2, 0, 1},        // between CR and LF: the end of line 1
        {"\r\r\n\n", 4, 4, 1, 4, 3},      // CR, CR LF, LF: three line ends
        {"\xB1\xB2H", 2, 1, 3, 0, 2},     // half-width katakana are single bytes
        {"\x85\x40H", 2, 1, 3, 0, 2},     // a pair that does not decode is two characters
        {"C D\r\n", 5, 2, 1, 5, 4},       // a span at the very end
        {"C D", 99, 1, 4, 0, 3},          // past the end
        {"", 0, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const TextPlace place = TextPlaceWalker(c.text).PlaceOf(c.offset);
        EXPECT_EQ(place.line, c.line) << c.text << " @" << c.offset;
        EXPECT_EQ(place.column, c.column) << c.text << " @" << c.offset;
        EXPECT_EQ(place.lineStart, c.lineStart) << c.text << " @" << c.offset;
        EXPECT_EQ(place.position, c.position) << c.text << " @" << c.offset;
    }
}

// One walker places ascending offsets as separate walks would.
TEST(TextPlace, OneWalkPlacesAscendingOffsets) {
    const std::string text = "C\r\n\x82\xA0 D\rE\nF";
    TextPlaceWalker walker(text);
    for (std::size_t offset = 0; offset <= text.size(); ++offset) {
        const TextPlace alone = TextPlaceWalker(text).PlaceOf(offset);
        const TextPlace walked = walker.PlaceOf(offset);
        EXPECT_EQ(walked.line, alone.line) << offset;
        EXPECT_EQ(walked.column, alone.column) << offset;
        EXPECT_EQ(walked.position, alone.position) << offset;
    }
    EXPECT_EQ(LineEndOf(text, 0), 1u);
    EXPECT_EQ(LineEndOf(text, 3), 7u);
    EXPECT_EQ(LineEndOf(text, 10), text.size());
}

TEST(StandardHeaderHint, DialectFieldsBecomeInlineFieldsOthersComments) {
    struct Case {
        const char* line;
        std::string hint;
    };
    const Case cases[] = {
        {"L:1/8", "<L:1/8> のように書いてください"},
        {"K: G  % the key", "<K:G> のように書いてください"},
        {"Q:140", "<Q:140> のように書いてください"},
        {"Q:1/4=120", "<Q:120> のように書いてください"}, // beats of a quarter note
        {"Q:3/8=60", "<Q:90> のように書いてください"},   // 60 dotted quarters are 90 quarters
        {"Q:\"Allegro\"", "<Q:\"Allegro\"> のように書いてください"},
        {"T:My Tune", "%T:My Tune のようにコメントとして書いてください"},
        {"X:1", "%X:1 のようにコメントとして書いてください"},
        {"C:J. S. Bach", "%C:J. S. Bach のようにコメントとして書いてください"}, // composer, not the tone
        {"V:1", "%V:1 のようにコメントとして書いてください"},                   // voice, not the volume
        {"T:\x82\xA0", "%T:あ のようにコメントとして書いてください"},
        {"CDEF", ""},
        {"E:1", ""}, // no standard field
        {" L:1/8", ""},
        {"L", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StandardHeaderHint(c.line), c.hint) << c.line;
}

// A block cut by the time limit sets the failure flag without a span: a last row without a
// place carries it. Rows come in text order; only a line's first row has the header hint.
TEST(ErrorRows, SpanlessFlagsAndHintsAreRowsOfTheirOwn) {
    CErrorRowsCheck check;
    std::string longPart = "<Q:32><L:1>";
    for (int i = 0; i < 30; ++i)
        longPart += "C16 ";
    std::vector<ErrorRow> rows = check.Run(0, longPart);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].hasPosition);
    EXPECT_EQ(RowMessages(rows[0]), kFailed);

    rows = check.Run(0, "C\r\nL:1/8\r\nD H");
    ASSERT_EQ(rows.size(), 4u);
    for (const ErrorRow& row : rows)
        EXPECT_TRUE(row.hasPosition);
    EXPECT_EQ(rows[0].place.line, 2u);
    EXPECT_EQ(RowMessages(rows[0]), kNoteError + "; <L:1/8> のように書いてください");
    EXPECT_EQ(RowMessages(rows[1]), kNoteError);
    EXPECT_EQ(rows[3].place.line, 3u);
    EXPECT_EQ(rows[3].place.column, 3u);
    EXPECT_EQ(rows[3].start, 12u);
    EXPECT_EQ(check.CheckedText(), "C\r\nL:1/8\r\nD H");

    EXPECT_TRUE(check.Run(0, "CDE").empty());
}

} // namespace

} // namespace zezi
