// The message timeline: messages entered in any order in; their order, their notes and what fits checked
// against a multimap.
#include "engine/MessageTimeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace zezi {

namespace {

// A timeline opened with only `room` unused records left in its list.
struct SmallTimeline {
    explicit SmallTimeline(std::size_t room) {
        for (std::size_t i = room; i < kEventCapacity; ++i)
            list.Append(0, MidiMessage{});
        timeline.Open(list);
    }
    EventList list;
    MessageTimeline timeline;
};

} // namespace

TEST(MessageTimeline, OrdersAsAMultimapAndKeepsTheEarliestThatFit) {
    // Messages entered nearly in time order, with some before the last record (either way of
    // entering) and some ahead: the records are the multimap's first entries, as many as fit.
    std::mt19937 random(20261222u);
    for (int round = 0; round < 400; ++round) {
        const std::size_t room = random() % 50;
        SmallTimeline small(room);
        std::multimap<std::uint32_t, std::uint32_t> reference; // time -> number of the message
        std::uint32_t now = 0;
        for (std::uint32_t n = 0; n < 60; ++n) {
            now += random() % 3 == 0 ? 0 : static_cast<std::uint32_t>(random() % 5);
            const MidiMessage message{0x90, static_cast<std::uint8_t>(n), 0, 0};
            const std::uint32_t pick = random() % 8;
            std::uint32_t time = now;
            if (pick < 3) {
                time = now + static_cast<std::uint32_t>(random() % 12);
                small.timeline.AddAhead(time, message, n);
            } else if (pick == 3) {
                time = now - std::min(now, static_cast<std::uint32_t>(random() % 10));
                if (random() % 2 == 0)
                    small.timeline.AddAhead(time, message, n);
                else
                    small.timeline.Add(time, message, n);
            } else {
                small.timeline.Add(time, message, n);
            }
            reference.emplace(time, n);
        }
        small.timeline.Finish();

        std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> got;
        for (std::size_t i = 0; i < small.timeline.size(); ++i)
            got.emplace_back(small.timeline.Records()[i].delta, small.timeline.Records()[i].message.data1,
                             small.timeline.NotesOfRecords()[i]);
        std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> want;
        for (const auto& [time, n] : reference)
            if (want.size() < room)
                want.emplace_back(time, n, n);
        ASSERT_EQ(got, want) << "round " << round << ", room " << room;
    }
}

TEST(MessageTimeline, ClearForgetsWaitingMessages) {
    SmallTimeline small(10);
    EXPECT_TRUE(small.timeline.empty());
    small.timeline.AddAhead(5, MidiMessage{0x80, 60, 0, 0}, 0);
    EXPECT_FALSE(small.timeline.empty());
    EXPECT_EQ(small.timeline.size(), 0u); // still waiting
    small.timeline.Clear();
    EXPECT_TRUE(small.timeline.empty());
    small.timeline.Finish();
    EXPECT_EQ(small.timeline.size(), 0u);
}

} // namespace zezi
