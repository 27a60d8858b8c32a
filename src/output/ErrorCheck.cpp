// Error check of the current part: its text in; the first error selected in the score box and a report out.
#include "output/ErrorCheck.h"

#include "engine/CScoreConverter.h"
#include "engine/ConvResult.h"
#include "engine/ConverterInput.h"
#include "engine/Records.h"
#include "workspace/CPartWorkspace.h"
#include "workspace/WindowOps.h"

namespace zezi {

std::string FlagsToMessageList(std::uint32_t flags) {
    constexpr std::string_view kBullet = "\n・";
    const std::string list = JoinFlagMessages(flags, kBullet);
    return list.empty() ? list : std::string(kBullet) + list;
}

std::string ErrorCheckReport(std::uint32_t count, std::uint32_t code) {
    return "合計 " + std::to_string(count) + " 箇所にエラーがあります。\n" + std::string(29, '-') +
           "\n最初の箇所に含まれるエラー：" + FlagsToMessageList(code) + " \n ";
}

CErrorCheck::CErrorCheck()
    : converter_(std::make_unique<CScoreConverter>()), input_(std::make_unique<PartInput>()) {}

CErrorCheck::~CErrorCheck() = default;

void CErrorCheck::OnErrorCheck(CPartWorkspace& ws, IWindowOps& win) {
    const std::string& text = ws.CurrentText();
    if (text.empty()) {
        win.MessageBox("内容が空の為、チェックしません", "内容が空です", MsgIcon::Warning, MsgButtons::Ok);
        return;
    }

    // The same input that the whole-workspace conversion gives a part.
    FillConverterInput(*input_, ws.Current().Program, text);

    converter_->Reset();
    converter_->SetInput(input_.get());
    converter_->Convert(); // only the recorded error spans are reported

    ErrorSpan first;
    std::uint32_t count = 0;
    converter_->GetFirstError(first, count);

    // Mark the text before the box shows, so the user sees it behind the message.
    win.SelectScoreBytes(first.start, first.end);

    if (count >= 1) {
        win.MessageBox(ErrorCheckReport(count, first.code), "エラーチェック結果", MsgIcon::Warning,
                       MsgButtons::Ok);
    } else {
        win.MessageBox("エラーは検出されませんでした。", "エラーチェック結果", MsgIcon::Information,
                       MsgButtons::Ok);
    }
}

} // namespace zezi
