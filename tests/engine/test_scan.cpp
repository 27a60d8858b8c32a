// Source reader and scan: score texts in; bytes read, full-width tests, track blocks and spans checked.
#include "engine/ConvResult.h"
#include "engine/ConversionRecords.h"
#include "engine/ScanSource.h"
#include "engine/SourceReader.h"
#include "support/Span.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zezi {

namespace {

const std::string kKanji = "\x88\x9f"; // 亜

struct Block {
    std::uint32_t blockId;
    std::uint32_t startOffset;
    std::string text;
    bool operator==(const Block&) const = default;
};

void PrintTo(const Block& b, std::ostream* os) {
    *os << "{" << b.blockId << ", " << b.startOffset << ", \"" << b.text << "\"}";
}

} // namespace

TEST(SourceReader, ReadsNeverLeaveTheText) {
    const char text[] = "ab";
    SourceReader reader(text, 2);
    EXPECT_EQ(reader.PeekAt(-5), 'a');
    EXPECT_EQ(reader.PeekAt(1), 'b');
    EXPECT_EQ(reader.PeekAt(2), 0);
    EXPECT_EQ(reader.PeekAt(1000000), 0);
    reader.Advance();
    reader.Advance();
    reader.Advance();
    EXPECT_EQ(reader.pos, 2u);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.PeekAt(-1), 'b');
    EXPECT_EQ(reader.PeekAt(), 0);

    // A reader over the first byte of a longer buffer never shows the byte behind its end.
    SourceReader prefix(text, 1);
    EXPECT_EQ(prefix.PeekAt(1), 0);

    SourceReader empty;
    EXPECT_TRUE(empty.AtEnd());
    EXPECT_EQ(empty.PeekAt(), 0);
    empty.Advance();
    EXPECT_EQ(empty.pos, 0u);
}

// Double-byte characters count (kanji, kana, full-width forms, the ideographic space); single
// bytes never do (ASCII, half-width katakana), nor a lead byte without a valid second byte.
TEST(SourceReader, FullWidthTest) {
    struct Case {
        const char* name;
        std::string bytes;
        bool fullWidth;
    };
    const std::vector<Case> cases = {
        {"kanji", kKanji, true},
        {"hiragana a", "\x82\xa0", true},
        {"katakana a", "\x83\x41", true},
        {"full-width A", "\x82\x60", true},
        {"ideographic space", "\x81\x40", true},
        {"kanji from the E0 rows", "\xe0\x40", true},
        {"ASCII", "ab", false},
        {"half-width katakana", "\xb1\xb2", false},
        {"half-width katakana first", "\xa1\x88", false},
        {"lead byte before a line feed", "\x88\n", false},
        {"lead byte before a control byte", "\x88\x1f", false},
        {"lead byte before 0x7F", "\x88\x7f", false},
        {"lead byte at the end", "\x88", false},
        {"single byte 0x80", "\x80\x40", false},
        {"single byte 0xFD", "\xfd\x40", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourceReader reader(c.bytes.c_str());
        EXPECT_EQ(reader.IsFullWidthAt(), c.fullWidth);
    }
    // The test looks at the character starting at the position, never at the one behind it.
    const std::string text = "a" + kKanji;
    SourceReader reader(text.c_str());
    EXPECT_FALSE(reader.IsFullWidthAt());
    reader.Advance();
    EXPECT_TRUE(reader.IsFullWidthAt());
    reader.Advance();
    EXPECT_FALSE(reader.IsFullWidthAt()) << "second byte of the kanji";
}

namespace {

struct ScanCase {
    const char* name;
    std::string text;
    std::uint16_t maxTracks;
    ConvResult result;
    std::vector<Block> blocks;
    std::vector<Span> spans;
};

} // namespace

// Blocks are the texts between `{` and the next `}` (at most maxTracks of them); a text without
// blocks is block 0 as a whole. Full-width characters outside blocks and comments get one span
// each (the flag is not returned); a surplus `{` gets a span and the too-many-tracks flag.
TEST(ScanSource, SplitsBlocksAndReportsOutsideText) {
    const std::string longText(kMaxScoreText, 'a');
    const std::vector<ScanCase> cases = {
        {"no braces", "abc", 2, CONV_OK, {{0, 0, "abc"}}, {}},
        {"empty text", "", 2, CONV_OK, {{0, 0, ""}}, {}},
        {"two blocks", "{ab}{cd}", 2, CONV_OK, {{0, 1, "ab"}, {1, 5, "cd"}}, {}},
        {"one block allowed",
         "{ab}{cd}",
         1,
         CONV_ERR_TOO_MANY_TRACKS,
         {{0, 1, "ab"}},
         {{4, 5, CONV_ERR_TOO_MANY_TRACKS}}},
        {"third block",
         "{a}{b}{c}",
         2,
         CONV_ERR_TOO_MANY_TRACKS,
         {{0, 1, "a"}, {1, 4, "b"}},
         {{6, 7, CONV_ERR_TOO_MANY_TRACKS}}},
        {"surplus block's text is outside text",
         "{a}{b}{" + kKanji + "%{\n{",
         2,
         CONV_ERR_TOO_MANY_TRACKS,
         {{0, 1, "a"}, {1, 4, "b"}},
         {{6, 7, CONV_ERR_TOO_MANY_TRACKS}, {7, 9, CONV_ERR_FULL_WIDTH}, {12, 13, CONV_ERR_TOO_MANY_TRACKS}}},
        {"commented brace", "% {x}\n{y}", 2, CONV_OK, {{0, 7, "y"}}, {}},
        {"brace inside a comment closes the block", "{a % }\nb}", 2, CONV_OK, {{0, 1, "a % "}}, {}},
        {"header before the block",
         "X:1\nT:" + kKanji + "\n{C}",
         2,
         CONV_OK,
         {{0, 10, "C"}},
         {{6, 8, CONV_ERR_FULL_WIDTH}}},
        {"kanji outside comments",
         "C" + kKanji + "D",
         2,
         CONV_OK,
         {{0, 0, "C" + kKanji + "D"}},
         {{1, 3, CONV_ERR_FULL_WIDTH}}},
        {"kanji inside a comment", "C%" + kKanji + "\nD", 2, CONV_OK, {{0, 0, "C%" + kKanji + "\nD"}}, {}},
        {"kanji inside a block is left to the body",
         "{C" + kKanji + "}",
         2,
         CONV_OK,
         {{0, 1, "C" + kKanji}},
         {}},
        // 0x88 0x7D is a kanji whose second byte is `}`: it must not close the block.
        {"second byte never closes a block", "{a\x88}b}", 2, CONV_OK, {{0, 1, "a\x88}b"}}, {}},
        {"second bytes in a row never close a block",
         "{\x88}\x88}CDEFGABcd}e}",
         2,
         CONV_OK,
         {{0, 1, "\x88}\x88}CDEFGABcd"}},
         {}},
        {"lead byte without its second byte before the brace",
         "{a\x88\n}b}",
         2,
         CONV_OK,
         {{0, 1, "a\x88\n"}},
         {}},
        // Plain runs are passed sixteen or eight bytes at a time: stops inside and across those steps.
        {"brace behind long plain runs",
         "{CDEFGABcdefgabC2D2E2F2}G",
         2,
         CONV_OK,
         {{0, 1, "CDEFGABcdefgabC2D2E2F2"}},
         {}},
        {"stops outside blocks behind long plain runs",
         "CDEFGABcdefgab\nC2D2E2F2G2A2%c}\nCDEFGABcdefgab{CD}",
         2,
         CONV_OK,
         {{0, 46, "CD"}},
         {}},
        {"kanji across an eight-byte step",
         "{CDEFGAB\x88}cdefgabCDEFGAB}c",
         2,
         CONV_OK,
         {{0, 1, "CDEFGAB\x88}cdefgabCDEFGAB"}},
         {}},
        {"kanji closing a sixteen-byte step, its second byte a brace",
         "{CDEFGABcdefgabC\x88}D}e",
         2,
         CONV_OK,
         {{0, 1, "CDEFGABcdefgabC\x88}D"}},
         {}},
        {"brace as the last byte", "ab{", 2, CONV_OK, {{0, 3, ""}}, {}},
        {"block without its brace", "{abc", 2, CONV_OK, {{0, 1, "abc"}}, {}},
        {"lead byte cut at the end", "ab\x88", 2, CONV_OK, {{0, 0, "ab\x88"}}, {}},
        // 0x88 0x7B is a kanji too: the brace is its second byte and opens nothing.
        {"lead byte before a brace",
         "\x88{a}",
         2,
         CONV_OK,
         {{0, 0, "\x88{a}"}},
         {{0, 2, CONV_ERR_FULL_WIDTH}}},
        {"invalid track limit 0", "abc", 0, CONV_FAILED, {}, {}},
        {"invalid track limit 3", "{a}{b}{c}", 3, CONV_FAILED, {}, {}},
        {"full text", longText, 2, CONV_OK, {{0, 0, longText}}, {}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto input = std::make_unique<PartInput>();
        CopyScoreText(*input, c.text.c_str());
        auto records = std::make_unique<ConversionRecords>();
        EXPECT_EQ(ScanSource(*input, *records, c.maxTracks), c.result);
        std::vector<Block> blocks;
        for (const auto& [id, track] : records->tracks) {
            ASSERT_NE(track, nullptr);
            EXPECT_EQ(id, track->blockId);
            blocks.push_back({track->blockId, track->startOffset, track->text});
        }
        EXPECT_EQ(blocks, c.blocks);
        std::vector<Span> spans;
        for (const auto& [start, span] : records->errors)
            spans.push_back({span.start, span.end, span.code});
        EXPECT_EQ(spans, c.spans);
        EXPECT_EQ(records->textLength, std::min(c.text.size(), kMaxScoreText));
    }
}

} // namespace zezi
