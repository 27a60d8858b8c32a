// Event list stages: opening events and timed messages in; records, deltas, order and the notes' records
// checked.
#include "engine/EventList.h"

#include "engine/MessageTimeline.h"
#include "engine/NoteSources.h"
#include "engine/Records.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace zezi {

namespace {

constexpr MidiMessage On(std::uint8_t note) {
    return MidiMessage{0x90, note, 100, 0};
}
constexpr MidiMessage Off(std::uint8_t note) {
    return MidiMessage{0x80, note, 0, 0};
}
constexpr MidiMessage Expression(std::uint8_t value) {
    return MidiMessage{0xB0, 0x0B, value, 0};
}
constexpr MidiMessage Program(std::uint8_t program) {
    return MidiMessage{0xC0, program, 0, 0};
}

// A message timeline in the unused records of a list, written into that list.
struct Timeline {
    explicit Timeline(EventList& target) : list(target) { map.Open(target); }
    void Add(std::uint32_t time, MidiMessage m, std::uint32_t note = kNoNote) {
        if ((m.status & 0xF0) == 0x80)
            map.AddAhead(time, m, note);
        else
            map.Add(time, m);
    }
    ConvResult Write() { return WriteEvents(map, list, notes); }

    EventList& list;
    MessageTimeline map;
    CPageMapping pages{NoteSourceTable::MappedBytes()};
    NoteSourceTable notes{pages};
};

bool IsZero(const MidiEvent& e) {
    return e.delta == 0 && e.message == MidiMessage{};
}

} // namespace

TEST(EventList, StartsEmptyAndDropsRecordsBeyondCapacity) {
    EventList list;
    EXPECT_EQ(list.count, 0);
    EXPECT_TRUE(IsZero(list[0]));
    EXPECT_TRUE(IsZero(list[kEventCapacity - 1]));

    for (std::size_t i = 0; i < kEventCapacity + 5; ++i)
        list.Append(static_cast<std::uint32_t>(i), On(60));
    EXPECT_EQ(list.count, kEventCapacity);
    EXPECT_EQ(list[kEventCapacity - 1].delta, kEventCapacity - 1);

    // A cleared list is empty and fills from its first record again.
    list.Clear();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.UnusedCount(), kEventCapacity);
    list.Append(7, Off(62));
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list[0].delta, 7u);
    EXPECT_EQ(list[0].message, Off(62));
}

TEST(EventList, OpeningEventsChooseTheProgramFromTheInstrument) {
    // Sets play program 0, game instruments the first program of their tone row, anything else
    // the low 8 bits of the value.
    struct Case {
        std::int16_t instrument;
        std::uint8_t program;
    };
    const Case cases[] = {{0, 0},   {40, 40}, {127, 127}, {200, 0},  {201, 0},
                          {300, 0}, {302, 4}, {337, 122}, {338, 29}, {150, 150}};
    for (const Case& c : cases) {
        PartInput input;
        input.instrument = c.instrument;
        EventList list;
        EXPECT_EQ(BeginEventList(input, list), CONV_OK);
        ASSERT_EQ(list.count, 2);
        EXPECT_EQ(list[0].delta, 0u);
        EXPECT_EQ(list[0].message, Expression(100));
        EXPECT_EQ(list[1].delta, 0u);
        EXPECT_EQ(list[1].message, Program(c.program)) << c.instrument;
    }
}

TEST(EventList, EmptyPartIsTwoOpeningRecordsAndTheEnd) {
    PartInput input;
    input.instrument = 0;
    EventList list;
    BeginEventList(input, list);
    Timeline none(list);
    EXPECT_EQ(none.Write(), CONV_OK);
    ASSERT_EQ(list.count, 3);
    EXPECT_TRUE(IsEndRecord(list[2]));
    EXPECT_EQ(list[2].delta, 0u);
}

TEST(EventList, DeltasCarryTheDroppedFractionsOfAMillisecond) {
    // Each delta is the whole milliseconds since the previous message; the dropped fractions are
    // summed in single precision and a sum above 1.0 (not equal to it) adds one millisecond.
    struct Case {
        const char* name;
        std::vector<std::uint32_t> times;
        std::vector<std::uint32_t> deltas;
    };
    const Case cases[] = {
        {"fractions 0.4 carry at 1.2", {0, 1400, 2800, 4200, 5600}, {0, 1, 1, 2, 1}},
        {"a sum of exactly 1.0 waits", {0, 500, 1000, 1500}, {0, 0, 0, 1}},
        {"whole milliseconds", {3000, 3000, 10000}, {3, 0, 7}},
        {"500,000 us is 500 ms", {0, 500000}, {0, 500}},
        // Rounded to single precision, the second gap's fraction comes out above 1.0: the carry is
        // still above 1.0 after one millisecond, and the message at the same time takes another.
        {"a carry left above 1.0 goes to the next message",
         {2691780869u, 4259770840u, 4259770840u},
         {2691780, 1567990, 1}},
    };
    for (const Case& c : cases) {
        EventList list;
        Timeline timeline(list);
        for (std::uint32_t t : c.times)
            timeline.Add(t, On(60));
        EXPECT_EQ(timeline.Write(), CONV_OK);
        ASSERT_EQ(list.count, c.deltas.size() + 1) << c.name;
        for (std::size_t i = 0; i < c.deltas.size(); ++i)
            EXPECT_EQ(list[i].delta, c.deltas[i]) << c.name << " record " << i;
        EXPECT_TRUE(IsEndRecord(list[c.deltas.size()]));
    }
}

TEST(EventList, FullListHasNoEndRecord) {
    // The earliest messages fill the list; the later ones and the end record are dropped.
    EventList list;
    BeginEventList(PartInput{}, list);
    Timeline timeline(list);
    for (std::uint32_t i = 0; i < kEventCapacity + 100; ++i)
        timeline.Add(i * 1000, i % 2 == 0 ? On(60) : Off(60));
    EXPECT_EQ(timeline.Write(), CONV_OK);
    EXPECT_EQ(list.count, kEventCapacity);
    for (std::size_t i = 0; i < kEventCapacity; ++i)
        ASSERT_FALSE(IsEndRecord(list[i])) << i;
    EXPECT_EQ(list[kEventCapacity - 1].message, Off(60));
    EXPECT_EQ(list[kEventCapacity - 1].delta, 1u);
}

namespace {

struct Record {
    std::uint32_t delta;
    MidiMessage message;
};

// The records as a timeline of whole milliseconds, written into a list.
EventList WrittenList(const std::vector<Record>& records) {
    EventList list;
    Timeline timeline(list);
    std::uint32_t time = 0;
    for (const Record& r : records) {
        time += r.delta * 1000;
        timeline.Add(time, r.message);
    }
    timeline.Write();
    return list;
}

} // namespace

TEST(EventList, NoteOffsMoveInFrontOfNoteOnsAtTheSameMoment) {
    // Within one moment (a record with a nonzero delta and the zero-delta records behind it) a
    // note-off directly behind a note-on moves in front of it; only messages move, deltas stay;
    // other messages are walls.
    struct Case {
        const char* name;
        std::vector<Record> before;
        std::vector<MidiMessage> after;
    };
    const Case cases[] = {
        {"off of the previous note at the same millisecond",
         {{0, Expression(100)}, {0, Program(0)}, {5, On(62)}, {0, Off(60)}},
         {Expression(100), Program(0), Off(60), On(62)}},
        {"an expression between them keeps the order",
         {{0, Expression(100)}, {5, On(62)}, {0, Expression(90)}, {0, Off(60)}},
         {Expression(100), On(62), Expression(90), Off(60)}},
        {"a later moment is another moment",
         {{0, Expression(100)}, {5, On(62)}, {1, Off(62)}},
         {Expression(100), On(62), Off(62)}},
        {"a chord that starts while a chord ends",
         {{0, Expression(100)}, {7, On(1)}, {0, On(2)}, {0, Off(3)}, {0, Off(4)}},
         {Expression(100), Off(3), Off(4), On(1), On(2)}},
        {"the first record takes part like any other opener",
         {{0, On(1)}, {0, Off(2)}, {0, On(3)}, {0, Off(4)}},
         {Off(2), Off(4), On(1), On(3)}},
        {"walls split a moment into parts that are ordered on their own",
         {{0, Expression(100)}, {3, On(1)}, {0, Off(2)}, {0, Program(5)}, {0, On(3)}, {0, Off(4)}},
         {Expression(100), Off(2), On(1), Program(5), Off(4), On(3)}},
        {"a note-off passes every note-on of its moment",
         {{0, Expression(100)}, {2, On(1)}, {0, On(2)}, {0, On(3)}, {0, Off(4)}},
         {Expression(100), Off(4), On(1), On(2), On(3)}},
        {"alternating, the note-offs come first and each kind keeps its order",
         {{0, Expression(100)}, {3, On(1)}, {0, Off(2)}, {0, On(3)}, {0, Off(4)}, {0, On(5)}, {0, Off(6)}},
         {Expression(100), Off(2), Off(4), Off(6), On(1), On(3), On(5)}},
        {"moments in a row are ordered one by one",
         {{0, Expression(100)},
          {2, On(1)},
          {0, Off(2)},
          {4, On(3)},
          {0, On(4)},
          {0, Off(5)},
          {1, Off(6)},
          {0, On(7)}},
         {Expression(100), Off(2), On(1), Off(5), On(3), On(4), Off(6), On(7)}},
    };
    for (const Case& c : cases) {
        const EventList list = WrittenList(c.before);
        ASSERT_EQ(list.count, c.after.size() + 1);
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(list[i].message, c.after[i]) << c.name << " record " << i;
            EXPECT_EQ(list[i].delta, c.before[i].delta) << c.name << " record " << i;
        }
        EXPECT_TRUE(IsEndRecord(list[c.after.size()])) << c.name;
    }
}

namespace {

bool IsOn(const MidiMessage& m) {
    return (m.status & 0xF0) == 0x90;
}
bool IsOff(const MidiMessage& m) {
    return (m.status & 0xF0) == 0x80;
}

// The records up to the end record cut into the stretches that ordering may rearrange: a moment
// (a record with a nonzero delta, or the first record, and the zero-delta records behind it)
// split at every message that is neither a note-on nor a note-off. Each stretch as its note-offs
// and its note-ons, each in order.
std::vector<std::pair<std::vector<MidiMessage>, std::vector<MidiMessage>>> Stretches(const EventList& list,
                                                                                     std::size_t count) {
    std::vector<std::pair<std::vector<MidiMessage>, std::vector<MidiMessage>>> stretches(1);
    for (std::size_t i = 0; i < count && !IsEndRecord(list[i]); ++i) {
        const MidiMessage& m = list[i].message;
        if ((i > 0 && list[i].delta != 0) || !(IsOn(m) || IsOff(m)))
            stretches.emplace_back();
        if (IsOff(m))
            stretches.back().first.push_back(m);
        else if (IsOn(m))
            stretches.back().second.push_back(m);
    }
    return stretches;
}

} // namespace

TEST(EventList, AfterOrderingNoNoteOffDirectlyFollowsANoteOnWithinAMoment) {
    // Properties over random timelines: for every record i >= 1 whose delta is 0, record i is not
    // a note-off while record i - 1 is a note-on; deltas and the other messages stay in place;
    // and within each stretch between walls the note-offs keep their order, and so do the note-ons.
    std::mt19937 random(20240611u);
    const MidiMessage pool[] = {On(60), On(62), Off(60), Off(62), Off(64), Expression(80), Program(3)};
    for (int round = 0; round < 300; ++round) {
        std::vector<Record> records;
        const int n = 2 + static_cast<int>(random() % 60);
        for (int i = 0; i < n; ++i) {
            const std::uint32_t delta = random() % 3 == 0 ? 1 + random() % 4 : 0;
            records.push_back({delta, pool[random() % std::size(pool)]});
        }
        EventList before;
        for (const Record& r : records)
            before.Append(r.delta, r.message);
        const EventList list = WrittenList(records);

        ASSERT_EQ(list.count, records.size() + 1);
        for (std::size_t i = 0; i < records.size(); ++i) {
            ASSERT_EQ(list[i].delta, records[i].delta);
            const MidiMessage& m = records[i].message;
            if (!(IsOn(m) || IsOff(m))) {
                ASSERT_EQ(list[i].message, m) << "round " << round << " record " << i;
            }
            if (i >= 1 && list[i].delta == 0) {
                ASSERT_FALSE(IsOff(list[i].message) && IsOn(list[i - 1].message))
                    << "round " << round << " record " << i;
            }
        }
        ASSERT_EQ(Stretches(list, records.size()), Stretches(before, records.size())) << "round " << round;
    }
}

TEST(EventList, WrittenThenOrderedKeepsTheMomentsTime) {
    // A note-on at 10,000 us and the previous note's note-off 600 us later land in the same
    // millisecond: the note-off is sent first and the moment keeps its time.
    EventList list;
    BeginEventList(PartInput{}, list);
    Timeline timeline(list);
    timeline.Add(0, On(60));
    timeline.Add(10000, On(62));
    timeline.Add(10600, Off(60));
    timeline.Write();
    ASSERT_EQ(list.count, 6);
    EXPECT_EQ(list[2].message, On(60));
    EXPECT_EQ(list[3].delta, 10u);
    EXPECT_EQ(list[3].message, Off(60));
    EXPECT_EQ(list[4].delta, 0u);
    EXPECT_EQ(list[4].message, On(62));
    EXPECT_TRUE(IsEndRecord(list[5]));
}

TEST(EventList, NotesGetTheirRecordsAndTimes) {
    // Four notes with four records left: the note-off that lands in the moment of two note-ons is
    // sent first, and those notes' note-ons move one record up; a note whose note-off does not fit
    // ends where it starts, and the note whose note-on does not fit is removed.
    EventList list;
    const std::size_t first = kEventCapacity - 4;
    for (std::size_t i = 0; i < first; ++i)
        list.Append(0, Expression(100));
    Timeline timeline(list);
    for (std::uint32_t n = 0; n < 4; ++n)
        EXPECT_EQ(timeline.notes.AddBuilt(10 * n, 1), n);
    timeline.Add(0, On(1));
    timeline.Add(5600, Off(1), 0);
    timeline.Add(5000, On(2));
    timeline.Add(9000, Off(2), 1);
    timeline.Add(5000, On(3));
    timeline.Add(9500, On(4));
    EXPECT_EQ(timeline.Write(), CONV_OK);

    ASSERT_EQ(list.count, kEventCapacity);
    const MidiMessage messages[] = {On(1), Off(1), On(2), On(3)};
    const std::uint32_t deltas[] = {0, 5, 0, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list[first + i].message, messages[i]) << i;
        EXPECT_EQ(list[first + i].delta, deltas[i]) << i;
    }
    struct Want {
        std::uint32_t onEvent, onMs, offEvent, offMs;
    };
    const Want want[] = {{0, 0, 1, 5}, {2, 5, kNoEvent, 5}, {3, 5, kNoEvent, 5}};
    ASSERT_EQ(timeline.notes.size(), 3u);
    for (std::size_t n = 0; n < 3; ++n) {
        const NoteSource& note = timeline.notes[n];
        EXPECT_EQ(note.start, 10 * n);
        EXPECT_EQ(note.onEvent, first + want[n].onEvent) << n;
        EXPECT_EQ(note.onMs, want[n].onMs) << n;
        EXPECT_EQ(note.offEvent, want[n].offEvent == kNoEvent ? kNoEvent : first + want[n].offEvent) << n;
        EXPECT_EQ(note.offMs, want[n].offMs) << n;
    }
}

} // namespace zezi
