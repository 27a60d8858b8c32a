// Instrument catalogue and tone table: list indices and values in, names, values and programs checked.
#include "engine/Instruments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zezi {

TEST(Instruments, CatalogueHoldsThe169EntriesInOrder) {
    EXPECT_EQ(InstrumentCount(), 169);
    EXPECT_STREQ(InstrumentName(0), "1.アコースティックピアノ");
    EXPECT_STREQ(InstrumentName(87), "88.Lead 8 バス＋リード");
    EXPECT_STREQ(InstrumentName(127), "128.銃声");
    EXPECT_STREQ(InstrumentName(128), "201.ドラムセット");
    EXPECT_STREQ(InstrumentName(129), "202.パーカッションセット");
    EXPECT_STREQ(InstrumentName(130), "301.ピアノ系");
    EXPECT_STREQ(InstrumentName(168), "339.ギター(スペシャル)系");
    EXPECT_EQ(InstrumentCatalogue[169].number, 0);
    EXPECT_STREQ(InstrumentCatalogue[169].name, "");

    // Every name starts with its own number and a full stop; numbers run 1-128, 201-202, 301-339.
    for (int i = 0; i < InstrumentCount(); ++i) {
        const int expected = i < 128 ? i + 1 : (i < 130 ? 201 + (i - 128) : 301 + (i - 130));
        ASSERT_EQ(InstrumentCatalogue[i].number, expected) << i;
        const std::string prefix = std::to_string(expected) + ".";
        EXPECT_EQ(std::strncmp(InstrumentName(i), prefix.c_str(), prefix.size()), 0) << InstrumentName(i);
    }
}

TEST(Instruments, ValuesAndIndicesMapBothWays) {
    // The value is the catalogue number minus 1; an unknown value maps to the first row.
    struct Case {
        int value;
        int index;
    };
    const Case cases[] = {{0, 0},     {5, 5},   {127, 127}, {200, 128}, {201, 129}, {300, 130},
                          {338, 168}, {150, 0}, {-1, 0},    {128, 0},   {202, 0},   {339, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(IndexOfInstrumentValue(c.value), c.index) << c.value;

    EXPECT_EQ(InstrumentValue(128), 200);
    EXPECT_EQ(InstrumentValue(130), 300);
    for (int i = 0; i < InstrumentCount(); ++i)
        EXPECT_EQ(IndexOfInstrumentValue(InstrumentValue(i)), i);

    // Indices outside the catalogue read as the end row.
    EXPECT_STREQ(InstrumentName(-1), "");
    EXPECT_STREQ(InstrumentName(169), "");
    EXPECT_EQ(InstrumentValue(500), -1);
}

// zezi-cli names the accepted numbers in its messages; the drum channel takes exactly two values.
TEST(Instruments, NumberListAndDrumSetsFollowTheCatalogue) {
    EXPECT_EQ(CatalogueNumberList(), "1-128, 201, 202 or 301-339");
    for (int value = -1; value <= 340; ++value)
        EXPECT_EQ(IsDrumSet(value), value == 200 || value == 201) << value;
}

namespace {

int ToneRowLength(int value) {
    int n = 0;
    while (n < kToneColumns && ToneTable[value - 300][n] != -1)
        ++n;
    return n;
}

} // namespace

TEST(Instruments, ToneRowsEndAtMinusOneOrAfterTen) {
    EXPECT_EQ(ToneRowLength(300), 2);
    EXPECT_EQ(ToneRowLength(338), 10);
    for (int column = 0; column < kToneColumns; ++column)
        EXPECT_NE(ToneTable[338 - 300][column], -1);

    // Rows given in full, programs counted from 0.
    struct Case {
        int value;
        std::vector<int> programs;
    };
    const Case cases[] = {
        {300, {0, 1}},
        {302, {4, 5, 99, 100}},
        {307, {85, 54, 91, 94, 97, 101, 102}},
        {319, {33, 34, 35, 36, 37, 38, 39}},
        {337, {122, 123, 124, 125, 127, 126}},
        {338, {29, 15, 27, 28, 30, 31, 104, 105, 84, 120}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ToneRowLength(c.value), static_cast<int>(c.programs.size())) << c.value;
        for (std::size_t k = 0; k < c.programs.size(); ++k)
            EXPECT_EQ(ToneTable[c.value - 300][k], c.programs[k]) << c.value << " column " << k;
    }

    // Every row holds at least its default program, and only General MIDI programs.
    for (int value = 300; value <= 338; ++value) {
        EXPECT_GE(ToneRowLength(value), 1) << value;
        for (int k = 0; k < ToneRowLength(value); ++k) {
            EXPECT_GE(ToneTable[value - 300][k], 0);
            EXPECT_LE(ToneTable[value - 300][k], 127);
        }
    }
}

} // namespace zezi
