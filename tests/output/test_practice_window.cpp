// A converted part and text positions or playback times in; note start times, play windows and sounding note
// ranges checked.
#include "output/PracticeWindow.h"

#include "output/WorkspaceConversion.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zezi {

namespace {

class PracticeWindowTest : public ::testing::Test {
protected:
    PracticeWindowTest() : part(std::make_unique<CPartRecord>()), input(std::make_unique<PartInput>()) {}

    void Convert(const std::string& text) {
        part->History.ResetTo(text);
        ConvertCandidatePart(*part, part->Converter(), *input);
    }

    std::unique_ptr<CPartRecord> part;
    std::unique_ptr<PartInput> input;
};

// Two blocks sound together: «{C2 D}{E F G}», the part 500 ms into the performance.
//                                0123456789012345
const std::string kTwoBlocks = "{C2 D}{E F G}";

TEST_F(PracticeWindowTest, NoteUnderOrAfterThePosition) {
    Convert("\x88\x9f C D2 z E");             // a full-width character first: bytes, not characters, count
    EXPECT_EQ(NoteStartTime(*part, 0), 500);  // before the first note
    EXPECT_EQ(NoteStartTime(*part, 5), 1000); // on D2's length
    EXPECT_EQ(NoteStartTime(*part, 8), 2500); // the rest: E behind it
    EXPECT_EQ(NoteStartTime(*part, 11), std::nullopt);

    Convert(kTwoBlocks);
    EXPECT_EQ(NoteStartTime(*part, 4), 1500); // D of block 0
    EXPECT_EQ(NoteStartTime(*part, 9), 1000); // F of block 1
    part->NeedsConversion = 1;                // the text changed since: the table is stale
    EXPECT_EQ(NoteStartTime(*part, 4), std::nullopt);
}

TEST_F(PracticeWindowTest, SelectionWindowSpansItsNotes) {
    Convert(kTwoBlocks);
    struct Case {
        std::uint32_t start, end;
        int from, to; // -1: no window
    };
    const Case cases[] = {
        {1, 3, 500, 1500},    // C2
        {1, 12, 500, 2000},   // across both blocks: C2 D, E F
        {8, 13, 1000, 2000},  // F G
        {5, 7, -1, -1},       // «}{»: no note
        {11, 12, 1500, 2000}, // G, the selection inside its text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        const std::optional<PlayWindow> window = SelectionWindow(*part, c.start, c.end);
        ASSERT_EQ(window.has_value(), c.from >= 0);
        if (window) {
            EXPECT_EQ(window->from, c.from);
            EXPECT_EQ(window->to, c.to);
        }
    }
}

TEST_F(PracticeWindowTest, SoundingNotesAtAPlaybackTime) {
    Convert(kTwoBlocks);
    using R = std::vector<ByteRange>;
    EXPECT_EQ(SoundingNotes(*part, 499), R{});
    EXPECT_EQ(SoundingNotes(*part, 500), (R{{1, 3}, {7, 8}}));    // C2 and E
    EXPECT_EQ(SoundingNotes(*part, 1200), (R{{1, 3}, {9, 10}}));  // C2 and F
    EXPECT_EQ(SoundingNotes(*part, 1500), (R{{4, 5}, {11, 12}})); // D and G
    EXPECT_EQ(SoundingNotes(*part, 2000), R{});
}

} // namespace

} // namespace zezi
