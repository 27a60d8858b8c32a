// Inline field text in, marker items, the state the following note is read with, and spans out.
#include "support/EngineHarness.h"

#include "engine/Fields.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace zezi {

namespace {

constexpr std::int64_t kNone = -1;

struct FieldCase {
    const char* text; // a field followed by one note
    std::int16_t instrument;
    std::uint32_t kind;
    std::int64_t value; // keyId, tempo, volume or program by kind; kNone for L: and v:
    float noteTicks;
    std::uint16_t noteVelocity;
    std::int32_t noteAccidental;
};

// Key names match exactly (an unknown name is C major); unit lengths come from a fixed table
// (anything else is a quarter note); numbers are read strictly (a trailing space makes no
// number) and fall back or are limited: tempo 32..255, volume 0..127, velocity 1..127. A tone
// counts programs from 1 and must be one of the instrument's; any other gives its default.
const std::vector<FieldCase> kFieldCases = {
    {"<K:G>F", 0, ITEM_KEY, 13, 480, 100, 1},
    {"<K:Em>F", 0, ITEM_KEY, 14, 480, 100, 1},
    {"<K:Bbm>B", 0, ITEM_KEY, 26, 480, 100, -1},
    {"<K:C#>e", 0, ITEM_KEY, 1, 480, 100, 1},
    {"<K:g>F", 0, ITEM_KEY, 15, 480, 100, 0},
    {"<K: G>F", 0, ITEM_KEY, 15, 480, 100, 0},
    {"<K:>F", 0, ITEM_KEY, 15, 480, 100, 0},
    {"<L:1/8>C", 0, ITEM_UNIT_LENGTH, kNone, 240, 100, 0},
    {"<L:/16>C", 0, ITEM_UNIT_LENGTH, kNone, 120, 100, 0},
    {"<L:1/2>C", 0, ITEM_UNIT_LENGTH, kNone, 960, 100, 0},
    {"<L:1>C", 0, ITEM_UNIT_LENGTH, kNone, 1920, 100, 0},
    {"<L:/1>C/4", 0, ITEM_UNIT_LENGTH, kNone, 480, 100, 0},
    {"<L:1/3>C", 0, ITEM_UNIT_LENGTH, kNone, 480, 100, 0},
    {"<L:1/8 >C", 0, ITEM_UNIT_LENGTH, kNone, 480, 100, 0},
    {"<Q:90>C", 0, ITEM_TEMPO, 90, 480, 100, 0},
    {"<Q: 90>C", 0, ITEM_TEMPO, 90, 480, 100, 0},
    {"<Q:+60>C", 0, ITEM_TEMPO, 60, 480, 100, 0},
    {"<Q:120 >C", 0, ITEM_TEMPO, 120, 480, 100, 0},
    {"<Q:80 >C", 0, ITEM_TEMPO, 120, 480, 100, 0},
    {"<Q:>C", 0, ITEM_TEMPO, 120, 480, 100, 0},
    {"<Q:20>C", 0, ITEM_TEMPO, 32, 480, 100, 0},
    {"<Q:-5>C", 0, ITEM_TEMPO, 32, 480, 100, 0},
    {"<Q:300>C", 0, ITEM_TEMPO, 255, 480, 100, 0},
    {"<Q:99999999999>C", 0, ITEM_TEMPO, 255, 480, 100, 0},
    {"<V:64>C", 0, ITEM_VOLUME, 64, 480, 100, 0},
    {"<V:200>C", 0, ITEM_VOLUME, 127, 480, 100, 0},
    {"<V:-3>C", 0, ITEM_VOLUME, 0, 480, 100, 0},
    {"<V:x>C", 0, ITEM_VOLUME, 100, 480, 100, 0},
    {"<v:50>C~", 0, ITEM_VELOCITY, kNone, 480, 55, 0},
    {"<v:0>C", 0, ITEM_VELOCITY, kNone, 480, 1, 0},
    {"<v:200>C", 0, ITEM_VELOCITY, kNone, 480, 127, 0},
    {"<v:1:2>C", 0, ITEM_VELOCITY, kNone, 480, 100, 0},
    {"<C:2>C", 300, ITEM_TONE, 1, 480, 100, 0},
    {"<C:1>C", 300, ITEM_TONE, 0, 480, 100, 0},
    {"<C:50>C", 300, ITEM_TONE, 0, 480, 100, 0},
    {"<C:>C", 300, ITEM_TONE, 0, 480, 100, 0},
    {"<C:0>C", 300, ITEM_TONE, 0, 480, 100, 0},
    {"<C:4>C", 301, ITEM_TONE, 3, 480, 100, 0},
    {"<C:1>C", 301, ITEM_TONE, 2, 480, 100, 0},
    {"<C:101>C", 302, ITEM_TONE, 100, 480, 100, 0},
    {"<C:-4294967295>C", 302, ITEM_TONE, 4, 480, 100, 0},
};

TEST(Fields, ValuesItemsAndTheStateOfTheNextNote) {
    for (const FieldCase& c : kFieldCases) {
        SCOPED_TRACE(c.text);
        EngineHarness h;
        h.instrument = c.instrument;
        EXPECT_EQ(h.Run(c.text), CONV_OK);
        EXPECT_TRUE(h.Spans().empty());
        const auto items = h.Items();
        ASSERT_EQ(items.size(), 2u);
        const MusicItem& field = items[0].item;
        const MusicItem& note = items[1].item;
        EXPECT_EQ(items[0].time, 0u);
        EXPECT_EQ(field.kind, c.kind);
        EXPECT_EQ(field.tokenNo, 0u);
        switch (c.kind) {
        case ITEM_KEY:
            EXPECT_EQ(field.keyId, c.value);
            break;
        case ITEM_TEMPO:
            EXPECT_EQ(field.tempo, c.value);
            break;
        case ITEM_VOLUME:
            EXPECT_EQ(field.volume, c.value);
            break;
        case ITEM_TONE:
            EXPECT_EQ(field.program, c.value);
            break;
        default: // L: and v: change only the state; their items keep the defaults
            EXPECT_EQ(field.velocity, 100u);
        }
        EXPECT_FLOAT_EQ(note.lengthTicks, c.noteTicks);
        EXPECT_EQ(note.velocity, c.noteVelocity);
        EXPECT_EQ(note.accidental, c.noteAccidental);
    }
}

struct BadFieldCase {
    const char* text;
    std::int16_t instrument;
    Span span;
};

// A field needs one of the letters K L Q V v C and a colon after it, and a tone needs one of the
// game's instruments. A bad field is marked over its text and changes nothing.
const std::vector<BadFieldCase> kBadFieldCases = {
    {"<X:1>C", 0, {1, 4, CONV_ERR_INFO_FIELD}},   {"<K G>C", 0, {1, 4, CONV_ERR_INFO_FIELD}},
    {"<k:G>C", 0, {1, 4, CONV_ERR_INFO_FIELD}},   {"<>C", 0, {1, 1, CONV_ERR_INFO_FIELD}},
    {"<:Q:60>C", 0, {1, 6, CONV_ERR_INFO_FIELD}}, {"< Q:60>C", 0, {1, 6, CONV_ERR_INFO_FIELD}},
    {"<C:1>C", 0, {1, 4, CONV_ERR_INFO_FIELD}},   {"<C:1>C", 127, {1, 4, CONV_ERR_INFO_FIELD}},
    {"<C:1>C", 200, {1, 4, CONV_ERR_INFO_FIELD}}, {"<C:1>C", 299, {1, 4, CONV_ERR_INFO_FIELD}},
    {"<C:1>C", 339, {1, 4, CONV_ERR_INFO_FIELD}}, {"<C:1>C", -1, {1, 4, CONV_ERR_INFO_FIELD}},
};

TEST(Fields, BadFieldsAreMarkedAndChangeNothing) {
    for (const BadFieldCase& c : kBadFieldCases) {
        SCOPED_TRACE(c.text);
        EngineHarness h;
        h.instrument = c.instrument;
        EXPECT_EQ(h.Run(c.text), CONV_ERR_INFO_FIELD);
        EXPECT_EQ(h.Spans(), std::vector<Span>{c.span});
        const auto items = h.Items();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].item.kind, ITEM_NOTE);
        EXPECT_EQ(items[0].item.noteSeq, 0u);
    }
}

TEST(Fields, ChangesTakeNoTimeAndHoldUntilTheNextField) {
    EngineHarness h;
    ASSERT_EQ(h.Run("C<Q:60>DE<Q:240><L:1/8>F G"), CONV_OK);
    std::vector<std::uint32_t> noteTimes;
    for (const TimedItem& n : h.Notes())
        noteTimes.push_back(n.time);
    // C at tempo 120 (0.5 s), D and E at 60 (1 s each), F and G at 240 with eighths (0.125 s).
    EXPECT_EQ(noteTimes, (std::vector<std::uint32_t>{0, 500000, 1500000, 2500000, 2625000}));
    const auto items = h.Items();
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[1].item.kind, ITEM_TEMPO);
    EXPECT_EQ(items[1].time, 500000u);
    EXPECT_EQ(items[1].item.tokenNo, 1u);
    EXPECT_EQ(items[2].item.kind, ITEM_NOTE); // D follows its field at the same time
}

TEST(Fields, ItemsCarryTheirBlock) {
    EngineHarness h;
    h.blockId = 1;
    ASSERT_EQ(h.Run("<V:90>"), CONV_OK);
    ASSERT_EQ(h.Items().size(), 1u);
    EXPECT_EQ(h.Items()[0].item.blockId, 1u);
}

struct NumberCase {
    const char* value;
    bool isNumber;
    std::int32_t number;
};

// Optional leading white space, an optional sign, digits, and nothing after them; values past
// 32 bits become the largest of their sign.
const std::vector<NumberCase> kNumberCases = {
    {"12", true, 12},
    {" \t12", true, 12},
    {"+7", true, 7},
    {"-7", true, -7},
    {"007", true, 7},
    {"2147483647", true, INT_MAX},
    {"2147483648", true, INT_MAX},
    {"-2147483648", true, INT_MIN},
    {"-99999999999999999999", true, INT_MIN},
    {"12 ", false, 0},
    {"", false, 0},
    {" ", false, 0},
    {"+", false, 0},
    {"+-1", false, 0},
    {"1x", false, 0},
    {"x1", false, 0},
};

TEST(Fields, FieldNumberIsStrict) {
    for (const NumberCase& c : kNumberCases) {
        SCOPED_TRACE(c.value);
        std::int32_t number = 0;
        EXPECT_EQ(FieldNumber(c.value, number), c.isNumber);
        if (c.isNumber) {
            EXPECT_EQ(number, c.number);
        }
    }
}

} // namespace

} // namespace zezi
