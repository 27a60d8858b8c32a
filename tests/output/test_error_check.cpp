// Error check on a fake window: part texts in; selected spans, report texts and untouched playback state out.
#include "output/ErrorCheck.h"

#include "engine/CScoreConverter.h"
#include "engine/ConvResult.h"
#include "engine/ConverterInput.h"
#include "engine/Records.h"
#include "support/FakeWindowOps.h"

#include <gtest/gtest.h>

#include <memory>

namespace zezi {

namespace {

// Two CP932 full-width characters: errors outside comments, two bytes each.
const std::string kA = "\x82\xA0"; // あ
const std::string kI = "\x82\xA2"; // い

TEST(FlagsToMessageList, ListsEveryFlagInTableOrder) {
    EXPECT_EQ(FlagsToMessageList(0), "");
    EXPECT_EQ(FlagsToMessageList(CONV_ERR_NOTE), "\n・Didu-ABCに間違いがあります：音符");
    // Table order, not the order of the bits asked for; flag 0 never contributes.
    EXPECT_EQ(FlagsToMessageList(CONV_ERR_PITCH_RANGE | CONV_ERR_NOTE),
              "\n・Didu-ABCに間違いがあります：音符\n・演奏可能な音階範囲を超えています");
    EXPECT_EQ(FlagsToMessageList(CONV_FAILED | CONV_ERR_FULL_WIDTH),
              "\n・コメント外に全角文字が含まれています\n・Didu-ABC変換に失敗しました");
    std::string all;
    for (int i = 1; i < kConvMessageCount; ++i)
        all += std::string("\n・") + kConvMessages[i].message;
    EXPECT_EQ(FlagsToMessageList(0xFFFFFFFFu), all);
}

TEST(ErrorCheckReport, HasFiveLinesWithTheCountAndTheKinds) {
    EXPECT_EQ(ErrorCheckReport(2, CONV_ERR_NOTE), "合計 2 箇所にエラーがあります。\n"
                                                  "-----------------------------\n"
                                                  "最初の箇所に含まれるエラー：\n"
                                                  "・Didu-ABCに間違いがあります：音符 \n ");
}

class ErrorCheck : public ::testing::Test {
protected:
    CPartWorkspace ws;
    FakeWindowOps win{&ws};
    CErrorCheck check;

    void SetText(const std::string& text) { ws.Current().History.ResetTo(text); }
    const FakeWindowOps::ShownMessage& OnlyMessage() {
        EXPECT_EQ(win.messages.size(), 1u);
        return win.messages.back();
    }
};

TEST_F(ErrorCheck, AnEmptyPartIsNotChecked) {
    check.OnErrorCheck(ws, win);
    const auto& shown = OnlyMessage();
    EXPECT_EQ(shown.text, "内容が空の為、チェックしません");
    EXPECT_EQ(shown.caption, "内容が空です");
    EXPECT_EQ(shown.icon, MsgIcon::Warning);
    EXPECT_EQ(shown.buttons, MsgButtons::Ok);
    EXPECT_EQ(win.CallCount("SelectScoreBytes"), 0);
}

// Only spaces is text: it is checked, and without errors the caret goes to the start.
TEST_F(ErrorCheck, NoErrorPutsTheCaretAtTheStart) {
    SetText("   ");
    check.OnErrorCheck(ws, win);
    const auto& shown = OnlyMessage();
    EXPECT_EQ(shown.text, "エラーは検出されませんでした。");
    EXPECT_EQ(shown.caption, "エラーチェック結果");
    EXPECT_EQ(shown.icon, MsgIcon::Information);
    EXPECT_EQ(win.selectedStart, 0u);
    EXPECT_EQ(win.selectedEnd, 0u);
}

// The span with the lowest start is selected, before the report shows, and the report counts
// every span.
TEST_F(ErrorCheck, SelectsTheFirstErrorBeforeTheReport) {
    std::string text = "CDEFGABcde" + kA + std::string(28, ' ') + kI + " C\r\n% " + kA + " comment\r\n";
    ASSERT_EQ(text.find(kA), 10u);
    ASSERT_EQ(text.find(kI), 40u);
    SetText(text);

    check.OnErrorCheck(ws, win);

    EXPECT_EQ(win.selectedStart, 10u);
    EXPECT_EQ(win.selectedEnd, 12u);
    ASSERT_GE(win.calls.size(), 2u);
    EXPECT_EQ(win.calls[win.calls.size() - 2], "SelectScoreBytes");
    EXPECT_EQ(win.calls.back(), "MessageBox");
    const auto& shown = OnlyMessage();
    EXPECT_EQ(shown.caption, "エラーチェック結果");
    EXPECT_EQ(shown.icon, MsgIcon::Warning);
    // The comment's character is no error.
    EXPECT_EQ(shown.text, ErrorCheckReport(2, CONV_ERR_FULL_WIDTH));
}

TEST_F(ErrorCheck, OnlyTheFirst20000BytesAreChecked) {
    std::string text(kMaxScoreText, ' ');
    text += kA;
    SetText(text);
    check.OnErrorCheck(ws, win);
    EXPECT_EQ(OnlyMessage().text, "エラーは検出されませんでした。");

    win.messages.clear();
    text.replace(kMaxScoreText - 2, 2, kI);
    SetText(text);
    check.OnErrorCheck(ws, win);
    EXPECT_EQ(win.selectedStart, kMaxScoreText - 2);
    EXPECT_EQ(win.selectedEnd, kMaxScoreText);
}

// The check must not disturb what playback prepared: the part's own event list (with its start
// offset), its error spans, its flags and its warning count.
TEST_F(ErrorCheck, LeavesThePlaybackStateOfThePartAlone) {
    ws.Select(4);
    CPartRecord& part = ws.Current();
    SetText("CDEF" + kA);
    auto input = std::make_unique<PartInput>();
    FillConverterInput(*input, 0, "CDEF");
    part.Converter().Reset();
    part.Converter().SetInput(input.get());
    part.Converter().Convert();
    part.Converter().GetEventList()[0].delta += 500; // the start offset of playback
    const std::uint16_t events = part.Converter().GetEventList().count;
    part.NeedsConversion = 0;
    part.NeedsRewrite = 0;
    part.WarningCount = 0;

    check.OnErrorCheck(ws, win);

    EXPECT_EQ(check.Converter().Errors().Count(), 1u);
    EXPECT_EQ(part.Converter().Errors().Count(), 0u);
    EXPECT_EQ(part.Converter().GetEventList().count, events);
    EXPECT_GE(part.Converter().GetEventList()[0].delta, 500u);
    EXPECT_EQ(part.NeedsConversion, 0);
    EXPECT_EQ(part.NeedsRewrite, 0);
    EXPECT_EQ(part.WarningCount, 0);
    EXPECT_EQ(ws.CurrentIndex(), 4);
}

// The part's instrument goes into the check: a key outside the drum set's range is an error only
// for a drum part.
TEST_F(ErrorCheck, ChecksWithThePartsInstrument) {
    SetText("C,,");
    check.OnErrorCheck(ws, win);
    EXPECT_EQ(win.messages.back().text, "エラーは検出されませんでした。");
    ws.SetPartProgram(0, 200);
    check.OnErrorCheck(ws, win);
    EXPECT_EQ(win.messages.back().text, ErrorCheckReport(1, CONV_ERR_DRUM));
}

} // namespace

} // namespace zezi
