// Tests of the MIDI file writer: hand-made event lists in, file bytes, channels and writer state checked.
#include "output/MidiFileWriter.h"

#include "support/FakeWindowOps.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zezi {

namespace {

using Bytes = std::vector<std::uint8_t>;

MidiEvent Ev(std::uint32_t delta, std::uint8_t status, std::uint8_t data1, std::uint8_t data2 = 0) {
    return MidiEvent{delta, MidiMessage{status, data1, data2, 0}};
}

// Gives part i a text, an instrument, an include flag and an event list closed by the end record.
void SetPart(CPartWorkspace& ws, int i, int program, int session, const std::vector<MidiEvent>& events,
             const std::string& text = "CDEF") {
    CPartRecord& part = ws.Part(i);
    part.History.ResetTo(text);
    part.Program = program;
    part.Session = session;
    EventList& list = part.Converter().GetEventList();
    list.Clear();
    for (const MidiEvent& e : events)
        list.Append(e.delta, e.message);
    list.Append(0, kEndMessage);
}

// The opening records every conversion starts with, and one note.
std::vector<MidiEvent> OneNote(std::uint8_t program = 0) {
    return {Ev(500, 0xB0, 0x0B, 0x64), Ev(0, 0xC0, program), Ev(0, 0x90, 0x3C, 0x50), Ev(500, 0x80, 0x3C)};
}

// The file split into its chunks; checks the header and that the chunk lengths fill the file.
struct ParsedFile {
    int trackCount = 0;
    std::vector<Bytes> tracks; // data after "MTrk" and the length, the conductor first
};

ParsedFile Parse(const Bytes& file) {
    ParsedFile parsed;
    EXPECT_GE(file.size(), kHeaderChunkSize + kConductorTrackSize);
    const Bytes header(file.begin(), file.begin() + 10);
    EXPECT_EQ(header, (Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}));
    EXPECT_EQ(file[12], 0x01);
    EXPECT_EQ(file[13], 0xE0);
    parsed.trackCount = file[10] << 8 | file[11];
    std::size_t at = kHeaderChunkSize;
    while (at + 8 <= file.size()) {
        EXPECT_EQ(Bytes(file.begin() + at, file.begin() + at + 4), (Bytes{'M', 'T', 'r', 'k'}));
        const std::size_t length = std::size_t{file[at + 4]} << 24 | std::size_t{file[at + 5]} << 16 |
                                   std::size_t{file[at + 6]} << 8 | file[at + 7];
        EXPECT_LE(at + 8 + length, file.size());
        parsed.tracks.emplace_back(file.begin() + at + 8, file.begin() + at + 8 + length);
        at += 8 + length;
    }
    EXPECT_EQ(at, file.size());
    EXPECT_EQ(static_cast<std::size_t>(parsed.trackCount), parsed.tracks.size());
    return parsed;
}

const Bytes kConductorData = {0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x60, 0xFF,
                              0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00};

class MidiFileWriterTest : public ::testing::Test {
protected:
    std::unique_ptr<CPartWorkspace> ws = std::make_unique<CPartWorkspace>();
};

TEST_F(MidiFileWriterTest, WorkedExampleIsWrittenByteForByte) {
    SetPart(
        *ws, 0, 24, 1,
        {Ev(500, 0xB0, 0x0B, 0x64), Ev(0, 0xC0, 0x18), Ev(0, 0x90, 0x3C, 0x50), Ev(500, 0x80, 0x3C, 0x00)});
    Bytes expected = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0};
    expected.insert(expected.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 0x13});
    expected.insert(expected.end(), kConductorData.begin(), kConductorData.end());
    expected.insert(expected.end(), {'M',  'T',  'r',  'k',  0,    0,    0,    0x19, 0x83, 0x60, 0xB0,
                                     0x0B, 0x64, 0x00, 0xC0, 0x18, 0x00, 0x90, 0x3C, 0x50, 0x83, 0x60,
                                     0x80, 0x3C, 0x00, 0x73, 0x90, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00});
    EXPECT_EQ(BuildMidiFile(*ws), expected);
    EXPECT_EQ(ws->Part(0).Channel, 0);
}

TEST_F(MidiFileWriterTest, NothingSelectedGivesConductorTrackAlone) {
    SetPart(*ws, 3, 0, 1, OneNote(), ""); // included but empty
    SetPart(*ws, 4, 0, 0, OneNote());     // has text but not included
    ParsedFile parsed = Parse(BuildMidiFile(*ws));
    EXPECT_EQ(parsed.trackCount, 1);
    ASSERT_EQ(parsed.tracks.size(), 1u);
    EXPECT_EQ(parsed.tracks[0], kConductorData);
}

// Which parts get a track and on which channel: melodic parts take 0-8 then 10-15 in index order
// and any beyond the fifteenth are left out; drum parts all share 9 and use up no melodic channel;
// a solo part is written alone whatever its include flag; an empty part gets nothing.
TEST_F(MidiFileWriterTest, ChannelsFollowPartOrderAndSelection) {
    struct Part {
        int index;
        int program;
        int session;
        bool empty;
    };
    struct Case {
        const char* name;
        std::vector<Part> parts;
        int solo;
        std::vector<std::pair<int, int>> written; // part index, channel
    };
    auto melodic = [](int n) {
        std::vector<Part> parts;
        for (int i = 0; i < n; ++i)
            parts.push_back({i, 0, 1, false});
        return parts;
    };
    std::vector<Part> withDrums = melodic(18);
    for (int d : {2, 9, 17})
        withDrums[d].program = d == 9 ? 201 : 200;
    std::vector<Part> drumsLast = melodic(18);
    drumsLast[16].program = drumsLast[17].program = 200;
    std::vector<Part> soloOff = melodic(6);
    soloOff[4].session = 0;
    const std::vector<Case> cases = {
        {"seventeen melodic",
         melodic(17),
         kNoSolo,
         {{0, 0},
          {1, 1},
          {2, 2},
          {3, 3},
          {4, 4},
          {5, 5},
          {6, 6},
          {7, 7},
          {8, 8},
          {9, 10},
          {10, 11},
          {11, 12},
          {12, 13},
          {13, 14},
          {14, 15}}},
        {"eighteen with three drums",
         withDrums,
         kNoSolo,
         {{0, 0},
          {1, 1},
          {2, 9},
          {3, 2},
          {4, 3},
          {5, 4},
          {6, 5},
          {7, 6},
          {8, 7},
          {9, 9},
          {10, 8},
          {11, 10},
          {12, 11},
          {13, 12},
          {14, 13},
          {15, 14},
          {16, 15},
          {17, 9}}},
        {"drums after the melodic channels ran out",
         drumsLast,
         kNoSolo,
         {{0, 0},
          {1, 1},
          {2, 2},
          {3, 3},
          {4, 4},
          {5, 5},
          {6, 6},
          {7, 7},
          {8, 8},
          {9, 10},
          {10, 11},
          {11, 12},
          {12, 13},
          {13, 14},
          {14, 15},
          {16, 9},
          {17, 9}}},
        {"solo part not included", soloOff, 4, {{4, 0}}},
        {"empty part uses no channel",
         {{0, 0, 1, true}, {1, 0, 1, false}, {2, 0, 0, false}, {3, 0, 1, false}},
         kNoSolo,
         {{1, 0}, {3, 1}}},
        {"solo part empty", {{0, 0, 1, false}, {1, 0, 1, true}}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = std::make_unique<CPartWorkspace>();
        for (const Part& p : c.parts)
            SetPart(*w, p.index, p.program, p.session, OneNote(), p.empty ? "" : "CDEF");
        w->Solo = c.solo;
        ParsedFile parsed = Parse(BuildMidiFile(*w));
        ASSERT_EQ(parsed.trackCount, static_cast<int>(c.written.size()) + 1);
        for (std::size_t t = 0; t < c.written.size(); ++t) {
            const auto [index, channel] = c.written[t];
            EXPECT_EQ(w->Part(index).Channel, channel) << "part " << index;
            // The first event after its two delta bytes carries the channel in its status.
            EXPECT_EQ(parsed.tracks[t + 1][2], 0xB0 | channel) << "track " << t + 1;
        }
    }
}

// On the drum channel the first expression event is written, later ones and every volume event
// are dropped, their deltas passing on to the next written event, and both factors scale the
// note-on velocities (single precision: 0.5f × 0.79999995f × 100 gives 39), limited to 1..127.
TEST_F(MidiFileWriterTest, DrumFilterFoldsControllersIntoVelocities) {
    SetPart(*ws, 0, 200, 1,
            {Ev(0, 0xB0, 0x0B, 100), Ev(0, 0xC0, 0x00), Ev(500, 0x90, 0x24, 100), Ev(250, 0xB0, 0x07, 80),
             Ev(250, 0xB0, 0x0B, 50), Ev(0, 0x90, 0x26, 100), Ev(100, 0x80, 0x26)});
    SetPart(*ws, 1, 201, 1,
            {Ev(0, 0xB0, 0x0B, 50), Ev(0, 0xC0, 0x00), Ev(0, 0x90, 0x24, 100), Ev(0, 0xB0, 0x07, 127),
             Ev(0, 0xB0, 0x0B, 127), Ev(0, 0x90, 0x24, 127), Ev(0, 0xB0, 0x0A, 64)});
    ParsedFile parsed = Parse(BuildMidiFile(*ws));
    ASSERT_EQ(parsed.tracks.size(), 3u);
    EXPECT_EQ(parsed.tracks[1],
              (Bytes{0x00, 0xB9, 0x0B, 0x64, 0x00, 0xC9, 0x00, 0x83, 0x60, 0x99, 0x24, 0x64, 0x83, 0x60, 0x99,
                     0x26, 39,   0x60, 0x89, 0x26, 0x00, 0x73, 0x99, 0x3C, 0x01, 0x00, 0xFF, 0x2F, 0x00}));
    EXPECT_EQ(parsed.tracks[2],
              (Bytes{0x00, 0xB9, 0x0B, 50,   0x00, 0xC9, 0x00, 0x00, 0x99, 0x24, 50,   0x00, 0x99, 0x24,
                     127,  0x00, 0xB9, 0x0A, 64,   0x73, 0x99, 0x3C, 0x01, 0x00, 0xFF, 0x2F, 0x00}));
    EXPECT_EQ(ws->Part(0).ExpressionSeen, 1);
    EXPECT_FLOAT_EQ(ws->Part(0).VolumeFactor, 0.8f);
    EXPECT_EQ(ws->Part(0).PendingDelta, 0);
}

// The fractions of a tick add up: five events 1 ms apart get 0, 1, 1, 1, 1 ticks. The tail note and
// the end record are written without the carry.
TEST_F(MidiFileWriterTest, TickFractionsCarryOver) {
    SetPart(
        *ws, 0, 0, 1,
        {Ev(1, 0x90, 60, 90), Ev(1, 0x80, 60), Ev(1, 0x90, 62, 90), Ev(1, 0x80, 62), Ev(1, 0x90, 64, 90)});
    ParsedFile parsed = Parse(BuildMidiFile(*ws));
    ASSERT_EQ(parsed.tracks.size(), 2u);
    EXPECT_EQ(parsed.tracks[1], (Bytes{0, 0x90, 60, 90, 1,    0x80, 60, 0, 1, 0x90, 62,   90, 1, 0x80, 62, 0,
                                       1, 0x90, 64, 90, 0x73, 0x90, 60, 0, 0, 0xFF, 0x2F, 0}));
}

// A carry held in single precision can round up to a whole tick (0.96 after 1 ms, then 24 ms
// bring it within 2^-25 of 1): the next event gets that tick even when it is simultaneous.
TEST_F(MidiFileWriterTest, CarryRoundedUpToATickGoesToTheNextEvent) {
    SetPart(*ws, 0, 0, 1, {Ev(1, 0x90, 60, 90), Ev(24, 0x80, 60), Ev(0, 0x90, 62, 90)});
    ParsedFile parsed = Parse(BuildMidiFile(*ws));
    ASSERT_EQ(parsed.tracks.size(), 2u);
    EXPECT_EQ(parsed.tracks[1], (Bytes{0,  0x90, 60,   90,   23, 0x80, 60, 0,    1,    0x90,
                                       62, 90,   0x73, 0x90, 60, 0,    0,  0xFF, 0x2F, 0}));
}

// Program changes of a General MIDI part carry the part's own program, every one of them; game
// instruments and drum parts keep the converter's program.
TEST_F(MidiFileWriterTest, ProgramChangesFollowThePartsInstrument) {
    struct Case {
        int program;
        std::uint8_t first, later; // written programs
    };
    const std::vector<Case> cases = {{5, 5, 5}, {310, 0x47, 0x49}, {0, 0, 0}, {200, 0x47, 0x49}};
    for (const Case& c : cases) {
        auto w = std::make_unique<CPartWorkspace>();
        SetPart(*w, 0, c.program, 1, {Ev(0, 0xB0, 0x0B, 100), Ev(0, 0xC0, 0x47), Ev(10, 0xC0, 0x49)});
        ParsedFile parsed = Parse(BuildMidiFile(*w));
        ASSERT_EQ(parsed.tracks.size(), 2u);
        const std::uint8_t status = c.program == 200 ? 0xC9 : 0xC0;
        EXPECT_EQ(Bytes(parsed.tracks[1].begin() + 4, parsed.tracks[1].begin() + 10),
                  (Bytes{0x00, status, c.first, 0x09, status, c.later}))
            << "program " << c.program;
    }
}

// Whatever the event list or the instrument value holds, no data byte reaches 0x80: a file with
// one is not a valid Standard MIDI File.
TEST_F(MidiFileWriterTest, DataBytesStayBelow0x80) {
    SetPart(*ws, 0, 150, 1,
            {Ev(0, 0xC0, 0x96), Ev(0, 0x90, 0x85, 0x90), Ev(0, 0xB0, 0x8B, 0xFF), Ev(0, 0xD0, 0x99),
             Ev(0, 0x80, 0x85, 0x80)});
    ParsedFile parsed = Parse(BuildMidiFile(*ws));
    ASSERT_EQ(parsed.tracks.size(), 2u);
    EXPECT_EQ(Bytes(parsed.tracks[1].begin(), parsed.tracks[1].begin() + 17),
              (Bytes{0x00, 0xC0, 0x7F, 0x00, 0x90, 0x7F, 0x7F, 0x00, 0xB0, 0x7F, 0x7F, 0x00, 0xD0, 0x7F, 0x00,
                     0x80, 0x7F}));
}

TEST_F(MidiFileWriterTest, RewritingUnchangedConversionsGivesSameFileAndClearsFlags) {
    SetPart(*ws, 0, 200, 1,
            {Ev(0, 0xB0, 0x0B, 100), Ev(0, 0xC0, 0), Ev(10, 0xB0, 0x0B, 40), Ev(5, 0x90, 36, 99)});
    SetPart(*ws, 2, 40, 1, OneNote(40));
    SetPart(*ws, 5, 41, 0, OneNote(41));
    for (int i = 0; i < CPartWorkspace::Count; ++i)
        ws->Part(i).NeedsRewrite = 1;
    ws->Select(7);
    const Bytes first = BuildMidiFile(*ws);
    EXPECT_FALSE(ws->AnyNeedsRewrite());
    EXPECT_EQ(ws->CurrentIndex(), 7);
    EXPECT_EQ(BuildMidiFile(*ws), first);
    // Only the instrument of a General MIDI part changed: the same bytes but its program.
    ws->Part(2).Program = 3;
    Bytes changed = BuildMidiFile(*ws);
    ASSERT_EQ(changed.size(), first.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < first.size(); ++i)
        differing += first[i] != changed[i];
    EXPECT_EQ(differing, 1u);
}

// A list that filled up has no end record: its track stops after the last record, without the
// tail note or an end of track.
TEST_F(MidiFileWriterTest, FullEventListEndsWithoutTail) {
    CPartRecord& part = ws->Part(0);
    part.History.ResetTo("C");
    part.Session = 1;
    EventList& list = part.Converter().GetEventList();
    list.Clear();
    for (std::size_t i = 0; i < kEventCapacity + 5; ++i)
        list.Append(0, MidiMessage{static_cast<std::uint8_t>(i % 2 ? 0x80 : 0x90), 60, 0, 0});
    ParsedFile parsed = Parse(BuildMidiFile(*ws));
    ASSERT_EQ(parsed.tracks.size(), 2u);
    EXPECT_EQ(parsed.tracks[1].size(), kEventCapacity * 4);
    EXPECT_EQ(Bytes(parsed.tracks[1].end() - 4, parsed.tracks[1].end()), (Bytes{0, 0x80, 60, 0}));
}

TEST(EncodeVarLen, UsesSevenBitGroupsUpToFourBytes) {
    struct Case {
        std::uint32_t value;
        Bytes bytes;
    };
    // Most significant group first, bit 7 set on all but the last; nothing beyond 28 bits.
    const std::vector<Case> cases = {
        {0, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {480, {0x83, 0x60}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
        {0x200000, {0x81, 0x80, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
        {0x10000000, {}},
    };
    for (const Case& c : cases) {
        std::uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        const std::size_t n = EncodeVarLen(c.value, out);
        EXPECT_EQ(Bytes(out, out + n), c.bytes) << c.value;
        for (std::size_t i = n; i < 4; ++i)
            EXPECT_EQ(out[i], 0) << c.value;
    }
}

TEST_F(MidiFileWriterTest, WriteMidiFileWritesTheBuiltBytesOrReportsFailure) {
    FakeWindowOps window(ws.get());
    SetPart(*ws, 0, 0, 1, OneNote());
    const TempFolder dir("zezi-midi-writer");
    const std::string path = dir / "DiduMIDI.tmp";
    ASSERT_EQ(WriteMidiFile(*ws, window, path), 1);
    const std::string bytes = ReadBytes(path);
    const Bytes built = BuildMidiFile(*ws);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), built);
    EXPECT_TRUE(window.messages.empty());
    std::filesystem::remove_all(dir.Path());

    // The folder is gone now: the write fails, says so, and asks for the file to be written again.
    EXPECT_EQ(WriteMidiFile(*ws, window, path), 0);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, "テンポラリファイルを書き込めません。");
    EXPECT_EQ(window.messages[0].caption, "ABC再生");
    EXPECT_EQ(window.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(window.messages[0].buttons, MsgButtons::Ok);
    EXPECT_TRUE(ws->AnyNeedsRewrite());
}

} // namespace

} // namespace zezi
