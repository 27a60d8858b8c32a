// Event list stages: opening events, timed messages and event lists in; records, deltas and order checked.
#include "engine/EventList.h"

#include "engine/Records.h"

#include <gtest/gtest.h>

#include <deque>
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

// A message timeline whose messages live in the fixture rather than in a pool.
struct Timeline {
    std::deque<MidiMessage> storage;
    MessageTimeline map;
    void Add(std::uint32_t time, MidiMessage m) {
        storage.push_back(m);
        map.emplace(time, &storage.back());
    }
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

    list.Clear();
    EXPECT_EQ(list.count, 0);
    EXPECT_TRUE(IsZero(list[0]));
    EXPECT_TRUE(IsZero(list[kEventCapacity - 1]));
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
    Timeline none;
    EXPECT_EQ(WriteEvents(none.map, list), CONV_OK);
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
    };
    for (const Case& c : cases) {
        Timeline timeline;
        for (std::uint32_t t : c.times)
            timeline.Add(t, On(60));
        EventList list;
        EXPECT_EQ(WriteEvents(timeline.map, list), CONV_OK);
        ASSERT_EQ(list.count, c.deltas.size() + 1) << c.name;
        for (std::size_t i = 0; i < c.deltas.size(); ++i)
            EXPECT_EQ(list[i].delta, c.deltas[i]) << c.name << " record " << i;
        EXPECT_TRUE(IsEndRecord(list[c.deltas.size()]));
    }
}

TEST(EventList, EntryWithoutMessageIsSkippedAndFails) {
    Timeline timeline;
    timeline.Add(2000, On(60));
    timeline.map.emplace(5000, nullptr);
    timeline.Add(7000, Off(60));
    EventList list;
    EXPECT_EQ(WriteEvents(timeline.map, list), CONV_FAILED);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list[0].delta, 2u);
    EXPECT_EQ(list[1].delta, 5u); // from 2,000 us: the skipped entry does not move the previous time
    EXPECT_EQ(list[1].message, Off(60));
    EXPECT_TRUE(IsEndRecord(list[2]));
}

TEST(EventList, FullListHasNoEndRecord) {
    Timeline timeline;
    for (std::uint32_t i = 0; i < kEventCapacity + 100; ++i)
        timeline.Add(i * 1000, On(60));
    EventList list;
    BeginEventList(PartInput{}, list);
    EXPECT_EQ(WriteEvents(timeline.map, list), CONV_OK);
    EXPECT_EQ(list.count, kEventCapacity);
    for (std::size_t i = 0; i < kEventCapacity; ++i)
        ASSERT_FALSE(IsEndRecord(list[i])) << i;
    // A reader stops at the capacity; ordering must not walk past it either.
    EXPECT_EQ(OrderNoteOffs(&list), CONV_OK);
}

namespace {

struct Record {
    std::uint32_t delta;
    MidiMessage message;
};

EventList MakeList(const std::vector<Record>& records) {
    EventList list;
    for (const Record& r : records)
        list.Append(r.delta, r.message);
    return list;
}

} // namespace

TEST(EventList, NoteOffsMoveInFrontOfNoteOnsAtTheSameMoment) {
    // Within one moment (a record with a nonzero delta and the zero-delta records behind it) a
    // note-off directly behind a note-on moves in front of it; only messages move, deltas stay;
    // other messages are walls; nothing behind the end record moves.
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
        {"nothing behind the end record moves",
         {{0, Expression(100)}, {4, On(1)}, {0, kEndMessage}, {0, Off(1)}},
         {Expression(100), On(1), kEndMessage, Off(1)}},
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
        {"the end record stops the walk inside a moment",
         {{0, Expression(100)}, {4, On(1)}, {0, Off(2)}, {0, kEndMessage}, {0, On(3)}, {0, Off(4)}},
         {Expression(100), Off(2), On(1), kEndMessage, On(3), Off(4)}},
    };
    for (const Case& c : cases) {
        EventList list = MakeList(c.before);
        EXPECT_EQ(OrderNoteOffs(&list), CONV_OK);
        ASSERT_EQ(list.count, c.after.size());
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(list[i].message, c.after[i]) << c.name << " record " << i;
            EXPECT_EQ(list[i].delta, c.before[i].delta) << c.name << " record " << i;
        }
    }
    EXPECT_EQ(OrderNoteOffs(nullptr), CONV_FAILED);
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
    // Properties over random lists: for every record i >= 1 before the end record whose delta is
    // 0, record i is not a note-off while record i - 1 is a note-on; deltas, the other messages
    // and everything from the end record on stay in place; and within each stretch between
    // walls the note-offs keep their order, and so do the note-ons.
    std::mt19937 random(20240611u);
    const MidiMessage pool[] = {On(60), On(62), Off(60), Off(62), Off(64), Expression(80), Program(3)};
    for (int round = 0; round < 300; ++round) {
        std::vector<Record> records;
        const int n = 2 + static_cast<int>(random() % 60);
        for (int i = 0; i < n; ++i) {
            const std::uint32_t delta = random() % 3 == 0 ? 1 + random() % 4 : 0;
            records.push_back({delta, pool[random() % std::size(pool)]});
        }
        if (round % 5 == 0)
            records.push_back({0, kEndMessage});

        const EventList before = MakeList(records);
        EventList list = MakeList(records);
        OrderNoteOffs(&list);

        bool ended = false;
        for (std::size_t i = 0; i < records.size(); ++i) {
            ASSERT_EQ(list[i].delta, records[i].delta);
            ended = ended || IsEndRecord(list[i]);
            const MidiMessage& m = records[i].message;
            if (ended || !(IsOn(m) || IsOff(m))) {
                ASSERT_EQ(list[i].message, m) << "round " << round << " record " << i;
            }
            if (i >= 1 && !ended && list[i].delta == 0) {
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
    Timeline timeline;
    timeline.Add(0, On(60));
    timeline.Add(10000, On(62));
    timeline.Add(10600, Off(60));
    EventList list;
    BeginEventList(PartInput{}, list);
    WriteEvents(timeline.map, list);
    OrderNoteOffs(&list);
    ASSERT_EQ(list.count, 6);
    EXPECT_EQ(list[2].message, On(60));
    EXPECT_EQ(list[3].delta, 10u);
    EXPECT_EQ(list[3].message, Off(60));
    EXPECT_EQ(list[4].delta, 0u);
    EXPECT_EQ(list[4].message, On(62));
    EXPECT_TRUE(IsEndRecord(list[5]));
}

} // namespace zezi
