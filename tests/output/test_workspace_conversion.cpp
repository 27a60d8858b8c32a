// Workspaces of texts, include flags and solo choices in; converted parts, errors, offsets and warnings out.
#include "output/WorkspaceConversion.h"

#include "engine/ConverterInput.h"
#include "support/FakeWindowOps.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace zezi {

namespace {

const std::string kClean = "CDEF";
// A full-width character (hiragana "a" in CP932) outside a comment: one error position.
const std::string kOneError = "CD\x82\xa0"
                              "EF";
const std::string kTwoErrors = "C\x82\xa0"
                               "D\x82\xa0";

class ConversionTest : public ::testing::Test {
protected:
    ConversionTest() : ws(std::make_unique<CPartWorkspace>()), window(ws.get()) {
        for (int i = 0; i < kPartCount; ++i)
            ws->Part(i).TabName = "パート #" + std::to_string(i + 1);
    }

    // Puts text into a part as a load would: the part then needs a conversion.
    void SetText(int index, const std::string& text, int session) {
        CPartRecord& part = ws->Part(index);
        part.History.ResetTo(text);
        part.Session = session;
        part.NeedsConversion = 1;
    }

    std::unique_ptr<CPartWorkspace> ws;
    FakeWindowOps window;
};

struct CandidateCase {
    const char* name;
    int solo;
    std::set<int> withText;  // parts holding kClean
    std::set<int> included;  // parts with Session 1
    std::set<int> converted; // expected
    bool playable;           // expected of HasSomethingToPlay
};

// Without a solo part every part with text is converted, included or not; with one, that part
// alone is, whatever its include flag. Empty parts are never converted. There is something to
// play when the solo part, else an included part, has text.
const CandidateCase kCandidateCases[] = {
    {"no solo, mixed include flags", kNoSolo, {0, 2, 17}, {0}, {0, 2, 17}, true},
    {"no solo, text only in excluded parts", kNoSolo, {2, 7}, {0}, {2, 7}, false},
    {"solo part excluded but with text", 5, {1, 5, 9}, {1, 9}, {5}, true},
    {"solo part empty", 4, {1, 5}, {1, 5}, {}, false},
    {"solo beyond the parts", kPartCount, {1}, {1}, {}, false},
    {"every candidate empty", kNoSolo, {}, {3}, {}, false},
};

TEST_F(ConversionTest, ConvertsTheCandidatePartsOnly) {
    for (const CandidateCase& c : kCandidateCases) {
        SCOPED_TRACE(c.name);
        ws = std::make_unique<CPartWorkspace>();
        window.workspace = ws.get();
        ws->SetWindowOps(&window);
        for (int i = 0; i < kPartCount; ++i) {
            if (c.withText.count(i))
                SetText(i, kClean, 0);
            ws->Part(i).Session = c.included.count(i) ? 1 : 0;
            ws->Part(i).WarningCount = 7; // left over from an earlier pass
        }
        ws->Solo = c.solo;

        EXPECT_EQ(HasSomethingToPlay(*ws), c.playable);
        EXPECT_EQ(ConvertWorkspace(*ws, window), static_cast<int>(c.converted.size()));
        for (int i = 0; i < kPartCount; ++i) {
            const CPartRecord& part = ws->Part(i);
            EXPECT_EQ(part.WarningCount, 0) << "part " << i;
            const bool converted = c.converted.count(i) > 0;
            EXPECT_EQ(part.NeedsConversion, c.withText.count(i) && !converted ? 1 : 0) << "part " << i;
            if (converted) {
                EXPECT_GT(part.Converter().GetEventList().count, 0) << "part " << i;
            }
        }
    }
}

TEST_F(ConversionTest, ExcludedPartWithErrorsIsConvertedAndReported) {
    SetText(0, kClean, 1);
    SetText(2, kOneError, 0);
    SetText(6, kTwoErrors, 1);
    EXPECT_EQ(ConvertWorkspace(*ws, window), 3);
    EXPECT_EQ(ws->Part(0).WarningCount, 0);
    EXPECT_EQ(ws->Part(2).WarningCount, 1);
    EXPECT_EQ(ws->Part(6).WarningCount, 2);
    EXPECT_EQ(ws->Part(2).Session, 0); // conversion does not include it

    ReportConversionWarnings(*ws, window);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text,
              "変換処理中に以下のタブで警告が検出されました。 \nパート #3\nパート #7");
    EXPECT_EQ(window.messages[0].caption, "処理結果");
    EXPECT_EQ(window.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(window.messages[0].buttons, MsgButtons::Ok);
}

TEST_F(ConversionTest, ReportNamesTabsInIndexOrderAndNothingWithoutWarnings) {
    ReportConversionWarnings(*ws, window);
    EXPECT_TRUE(window.messages.empty());

    ws->Part(11).TabName = "B";
    ws->Part(11).WarningCount = 1;
    ws->Part(4).TabName = "A";
    ws->Part(4).WarningCount = 3;
    ReportConversionWarnings(*ws, window);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, "変換処理中に以下のタブで警告が検出されました。 \nA\nB");
}

TEST_F(ConversionTest, LongTabNamesAreReportedInFull) {
    // 18 names of 255 bytes each go far beyond a 512-byte message buffer.
    std::string expected = "変換処理中に以下のタブで警告が検出されました。 ";
    for (int i = 0; i < kPartCount; ++i) {
        std::string name;
        while (name.size() + 3 <= 255)
            name += "名"; // three bytes in UTF-8
        name += std::to_string(i % 10);
        ws->Part(i).TabName = name;
        ws->Part(i).WarningCount = 1;
        expected += "\n" + name;
    }
    ReportConversionWarnings(*ws, window);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, expected);
}

// Melodic parts beyond the fifteenth are left out of the file; the report names them on a line of
// its own after the warnings (drum parts have a channel of their own and are never left out).
TEST_F(ConversionTest, ReportNamesTheTabsLeftOutOfTheFile) {
    for (int i = 0; i < 17; ++i)
        SetText(i, kClean, 1);
    ws->Part(3).Program = 200; // drums
    ws->Part(16).TabName = "Bass";
    ConvertWorkspace(*ws, window);
    const std::string leftOut = "旋律のパートは15までしか演奏できないため、次のタブは演奏されません: Bass";
    EXPECT_EQ(LeftOutPartsLine(*ws), leftOut);
    EXPECT_EQ(ConversionWarningsText(*ws), leftOut);

    SetText(2, kOneError, 1);
    SetText(17, kClean, 1);
    ConvertWorkspace(*ws, window);
    ReportConversionWarnings(*ws, window);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, "変換処理中に以下のタブで警告が検出されました。 \nパート #3\n\n"
                                       "旋律のパートは15までしか演奏できないため、次のタブは演奏されません: "
                                       "Bass, パート #18");
    EXPECT_EQ(window.messages[0].caption, "処理結果");

    // Leaving an included part out makes room again; a solo part alone never lacks a channel.
    ws->Part(0).Session = 0;
    ws->Part(1).Session = 0;
    EXPECT_EQ(LeftOutPartsLine(*ws), "");
    ws->Solo = 17;
    EXPECT_EQ(LeftOutPartsLine(*ws), "");
}

TEST_F(ConversionTest, EmptyIncludedPartLosesItsIncludeFlag) {
    SetText(3, kClean, 1);
    ws->Part(8).Session = 1; // blank but included
    ws->Select(8);
    EXPECT_EQ(ConvertWorkspace(*ws, window), 1);
    EXPECT_EQ(ws->Part(8).Session, 0);
    EXPECT_EQ(ws->Part(8).NeedsRewrite, 1);
    EXPECT_EQ(window.includeBox, false);
    EXPECT_EQ(ws->CurrentIndex(), 8);

    ws->Select(3);
    ConvertWorkspace(*ws, window);
    EXPECT_EQ(window.includeBox, true);
    EXPECT_EQ(ws->Part(3).NeedsRewrite, 0); // a part with text keeps its flag as it was
}

TEST_F(ConversionTest, StartOffsetIsAddedOnceToTheFirstEvent) {
    SetText(1, kOneError, 1);

    // The same part through a converter of its own, without the offset.
    auto input = std::make_unique<PartInput>();
    FillConverterInput(*input, 0, kOneError);
    auto reference = std::make_unique<CScoreConverter>();
    reference->Reset();
    reference->SetInput(input.get());
    reference->Convert();
    const EventList& plain = reference->GetEventList();
    ASSERT_GT(plain.count, 1);

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ConvertWorkspace(*ws, window);
        const EventList& events = ws->Part(1).Converter().GetEventList();
        ASSERT_EQ(events.count, plain.count);
        EXPECT_EQ(events[0].delta, plain[0].delta + 500);
        for (std::size_t i = 1; i < events.count; ++i)
            EXPECT_EQ(events[i].delta, plain[i].delta) << "event " << i;
    }
}

TEST_F(ConversionTest, PartInputCarriesTheInstrumentAndText) {
    SetText(0, kClean, 1);
    ws->Part(0).Program = 200;
    ConvertWorkspace(*ws, window);
    const PartInput& input = ws->Part(0).Converter().Input();
    EXPECT_EQ(input.instrument, 200);
    EXPECT_EQ(input.maxTracks, 2);
    EXPECT_EQ(input.lowestNote, 2);
    EXPECT_EQ(input.highestNote, 109);
    EXPECT_EQ(std::string(input.text), kClean);
}

} // namespace

} // namespace zezi
