// The whole converter: part inputs, hostile bytes included, in; flags, events and spans checked.
#include "engine/CScoreConverter.h"
#include "engine/ConverterInput.h"
#include "support/Span.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace zezi {

namespace {

const std::string kKanji = "\x88\x9f"; // 亜

struct EventValue {
    std::uint32_t delta;
    MidiMessage message;
    bool operator==(const EventValue&) const = default;
};

// What one conversion leaves readable.
struct Outcome {
    ConvResult result = 0;
    std::vector<Span> spans;
    std::vector<EventValue> events;
    bool operator==(const Outcome&) const = default;
};

class Converter : public ::testing::Test {
protected:
    Converter() : converter(std::make_unique<CScoreConverter>()), input(std::make_unique<PartInput>()) {}

    // The callers' order: a cleared input with the usual limits, then Reset, SetInput, Convert.
    Outcome Convert(const std::string& text, std::int16_t instrument = 0, std::uint16_t maxTracks = 2) {
        FillConverterInput(*input, instrument, text);
        input->maxTracks = maxTracks;
        return ConvertInput();
    }

    Outcome ConvertInput() {
        converter->Reset();
        converter->SetInput(input.get());
        Outcome out;
        out.result = converter->Convert();
        for (const auto& [start, span] : converter->Errors())
            out.spans.push_back({span.start, span.end, span.code});
        const EventList& events = converter->GetEventList();
        for (std::size_t i = 0; i < events.count; ++i)
            out.events.push_back({events[i].delta, events[i].message});
        return out;
    }

    std::unique_ptr<CScoreConverter> converter;
    std::unique_ptr<PartInput> input;
};

constexpr MidiMessage kExpression100{0xB0, 0x0B, 100, 0};

} // namespace

TEST_F(Converter, EmptyTextGivesTheOpeningEventsAndTheEndRecord) {
    const Outcome out = Convert("");
    EXPECT_EQ(out.result, CONV_OK);
    EXPECT_TRUE(out.spans.empty());
    const std::vector<EventValue> expected = {{0, kExpression100}, {0, {0xC0, 0, 0, 0}}, {0, kEndMessage}};
    EXPECT_EQ(out.events, expected);
    ASSERT_EQ(converter->Records().tracks.size(), 1u);
    EXPECT_STREQ(converter->Records().tracks.at(0)->text, "");

    ErrorSpan span{1, 2, 3};
    std::uint32_t count = 99;
    converter->GetFirstError(span, count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(span.start + span.end + span.code, 0u);
}

// Block 0's items are taken first at equal times, so its notes sound first.
TEST_F(Converter, RunsTheStagesOverEveryBlockInOrder) {
    const Outcome out = Convert("{C}{E}");
    EXPECT_EQ(out.result, CONV_OK);
    const std::vector<EventValue> expected = {
        {0, kExpression100},     {0, {0xC0, 0, 0, 0}},  {0, {0x90, 60, 100, 0}}, {0, {0x90, 64, 100, 0}},
        {500, {0x80, 60, 0, 0}}, {0, {0x80, 64, 0, 0}}, {0, kEndMessage}};
    EXPECT_EQ(out.events, expected);
}

TEST_F(Converter, SameInputTwiceGivesTheSameOutcome) {
    const std::string text =
        "X:1\n{<K:G>C D E|[CEG]2 (3abc z2 F- F " + kKanji + " %c\n(2ab <Q:0>}{ab [c^d]} {c}";
    const Outcome first = Convert(text, 300);
    EXPECT_NE(first.result & CONV_ERR_TOO_MANY_TRACKS, 0u);
    EXPECT_FALSE(first.spans.empty());
    const Outcome second = Convert(text, 300);
    EXPECT_EQ(second, first);
    EXPECT_EQ(Convert(text, 300, 2), first);
}

// The first span is the one with the smallest start; among equal starts the one recorded first.
TEST_F(Converter, FirstErrorIsTheSmallestStartRecordedFirst) {
    struct Case {
        const char* name;
        std::string text;
        std::uint32_t count;
        Span first;
    };
    const std::vector<Case> cases = {
        // The scan records the kanji at 5 before the tokenizer records the one at 2.
        {"smaller start recorded later", "{C" + kKanji + "}X" + kKanji, 2, {2, 4, CONV_ERR_FULL_WIDTH}},
        // The tokenizer's span over the tuplet precedes the second pass's over its number.
        {"equal starts", "{(2[C" + kKanji + "]ab}", 2, {1, 7, CONV_ERR_FULL_WIDTH}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = Convert(c.text);
        ErrorSpan span;
        std::uint32_t count = 0;
        converter->GetFirstError(span, count);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ((Span{span.start, span.end, span.code}), c.first);
        EXPECT_EQ(out.spans.size(), c.count);
    }
}

// Every full-width character outside comments is reported by exactly one span, whether the scan
// (text without braces) or the tokenizer (braced block) finds it.
TEST_F(Converter, EachFullWidthCharacterGetsOneSpan) {
    const std::string places[] = {"C" + kKanji + "D",    "<K:G" + kKanji + ">C", "\"A" + kKanji + "\"C",
                                  "[C" + kKanji + "E]",  "(3a" + kKanji + "bc",  "(3[C" + kKanji + "]ab",
                                  "C %" + kKanji + "\nD"};
    for (const std::string& place : places) {
        for (const std::string& text : {place, "{" + place + "}"}) {
            SCOPED_TRACE(text);
            const Outcome out = Convert(text);
            const std::size_t kanji = text.find(kKanji);
            const bool commented = text.find('%') != std::string::npos;
            std::size_t covering = 0;
            for (const Span& span : out.spans)
                if (span.start <= kanji && kanji + 2 <= span.end)
                    ++covering;
            EXPECT_EQ(covering, commented ? 0u : 1u);
        }
    }
}

TEST_F(Converter, ResetClearsEverythingAndInvalidLimitsStillCloseTheList) {
    Convert("{" + kKanji + "C}{D}{E}");
    converter->Reset();
    EXPECT_EQ(converter->GetEventList().count, 0);
    EXPECT_TRUE(converter->Errors().Empty());
    EXPECT_TRUE(converter->Records().tracks.empty());
    EXPECT_EQ(converter->Input().instrument, -1);
    EXPECT_STREQ(converter->Input().text, "");

    converter->SetInput(nullptr); // a missing input changes nothing
    EXPECT_EQ(converter->Input().instrument, -1);

    // Without valid track limits no block is made; the list still opens and closes.
    for (std::uint16_t maxTracks : {0, 3}) {
        const Outcome out = Convert("CDE", 0, maxTracks);
        EXPECT_EQ(out.result, CONV_FAILED);
        EXPECT_EQ(out.events.size(), 3u);
        EXPECT_TRUE(out.spans.empty());
    }
}

// An input whose text buffer is full to the last byte is cut there, never read beyond.
TEST_F(Converter, InputWithoutTerminatorIsCutAtTheBuffer) {
    FillConverterInput(*input, 0, "");
    std::memset(input->text, 'C', sizeof input->text);
    const Outcome out = ConvertInput();
    EXPECT_EQ(std::strlen(converter->Input().text), kMaxScoreText);
    EXPECT_NE(out.result & CONV_FAILED, 0u) << "20,000 quarter notes run past the time limit";
}

namespace {

// Byte strings that a score box or a file can hold, chosen to hit the readers' edges.
std::vector<std::string> HostileTexts() {
    std::vector<std::string> texts;
    const std::string n = std::string(kMaxScoreText, '\0');
    for (char c : {'(', '[', '<', '"', '{', '}', '%', '^', '-', '\x88', '\x81', '\xb1'})
        texts.push_back(std::string(kMaxScoreText + 500, c));
    texts.push_back(std::string(kMaxScoreText - 1, 'a') + kKanji); // cut between the two bytes
    texts.push_back("{" + std::string(kMaxScoreText - 2, 'C') + kKanji);
    for (const char* tail :
         {"C\x88", "{C\x88", "(3\x88", "[\x88", "<\x88", "\"\x88", "{[C\x88", "{(3[C\x88", "\x88"})
        texts.push_back(tail);
    for (const char* small : {"(3[ab", "{(3[ab", "(15[CEGceg]", "{(3[C\x88\x9f", "[[[[]]]]", "<K:", "((((3"})
        texts.push_back(small);
    std::string repeated;
    while (repeated.size() < kMaxScoreText)
        repeated += "(15[CEGceg]3/2";
    texts.push_back(repeated);
    repeated.clear();
    while (repeated.size() < kMaxScoreText)
        repeated += "[CEGcegab]";
    texts.push_back(repeated);

    // Random bytes from fixed seeds: all bytes but NUL, then the characters the dialect reads.
    const std::string alphabet =
        "{}[]()<>\"%| \n\t\rABCDEFGabcdefgzxZX^_=',/0123456789~.-:KLQvCT!\x88\x9f\x82\xa0\xb1";
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        const std::size_t length = 1 + random() % (seed % 3 == 0 ? kMaxScoreText + 100 : 600);
        std::string bytes, dialect;
        for (std::size_t i = 0; i < length; ++i) {
            bytes += static_cast<char>(1 + random() % 255);
            dialect += alphabet[random() % alphabet.size()];
        }
        texts.push_back(bytes);
        texts.push_back(dialect);
    }
    return texts;
}

} // namespace

// Any byte string converts without fault: every span lies inside the text, codes have the top
// bit clear, and the event list stays within its capacity and is closed when it has room.
TEST_F(Converter, HostileBytesGiveSpansInsideTheText) {
    const std::int16_t instruments[] = {0, 200, 201, 300, 338, -1, 32767};
    int variant = 0;
    for (const std::string& text : HostileTexts()) {
        const std::int16_t instrument = instruments[variant++ % 7];
        SCOPED_TRACE(testing::Message() << "text #" << variant << " of " << text.size() << " bytes");
        const Outcome out = Convert(text, instrument, variant % 5 == 0 ? 1 : 2);
        const std::size_t length = std::strlen(input->text);
        ASSERT_LE(length, kMaxScoreText);
        for (const Span& span : out.spans) {
            ASSERT_LE(span.start, span.end);
            ASSERT_LE(span.end, length);
            ASSERT_NE(span.code, 0u);
            ASSERT_EQ(span.code & CONV_FAILED, 0u);
        }
        ASSERT_LE(out.events.size(), kEventCapacity);
        if (out.events.size() < kEventCapacity) {
            EXPECT_TRUE(out.events.back().message == kEndMessage);
        }
    }

    // A NUL inside the text ends it for every reader.
    FillConverterInput(*input, 0, "");
    std::memcpy(input->text,
                "{C}\0{"
                "\x88",
                7);
    const Outcome out = ConvertInput();
    EXPECT_EQ(converter->Records().tracks.size(), 1u);
    EXPECT_TRUE(out.spans.empty());
}

// A converter reused part after part (long parts before short ones among them) converts each as a
// fresh one does, and what a reader walking to the end record sees is exactly the list in use.
TEST_F(Converter, AReusedConverterConvertsAsAFreshOne) {
    auto reused = std::make_unique<CScoreConverter>();
    int variant = 0;
    for (const std::string& text : HostileTexts()) {
        const std::int16_t instrument = variant % 3 == 0 ? 200 : 0;
        SCOPED_TRACE(testing::Message() << "text #" << ++variant << " of " << text.size() << " bytes");
        const Outcome fresh = Convert(text, instrument);
        converter.swap(reused);
        const Outcome again = Convert(text, instrument);
        converter.swap(reused);
        EXPECT_EQ(again, fresh);
        const EventList& events = reused->GetEventList();
        std::size_t walked = 0;
        while (walked < kEventCapacity && !IsEndRecord(events[walked]))
            ++walked;
        EXPECT_EQ(walked, events.count < kEventCapacity ? events.count - 1u : kEventCapacity);
        converter = std::make_unique<CScoreConverter>();
    }
}

} // namespace zezi
