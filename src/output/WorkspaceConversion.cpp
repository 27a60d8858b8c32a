// The whole workspace in; every candidate part converted (errors, start offset) and the warnings report out.
#include "output/WorkspaceConversion.h"

#include "engine/ConverterInput.h"
#include "engine/Records.h"
#include "output/MidiFileWriter.h"

#include <memory>

namespace zezi {

bool IsConversionCandidate(CPartWorkspace& workspace, int index) {
    CPartRecord& part = workspace.Part(index);
    part.WarningCount = 0;
    if (workspace.Solo != kNoSolo && workspace.Solo != index)
        return false;
    if (part.Text().empty()) {
        if (part.Session != 0) {
            part.Session = 0;
            part.NeedsRewrite = 1;
        }
        return false;
    }
    return true;
}

void ConvertCandidatePart(CPartRecord& part, CScoreConverter& converter, PartInput& scratch) {
    FillConverterInput(scratch, part.Program, part.Text());

    converter.Reset();
    converter.SetInput(&scratch);
    converter.Convert(); // errors are read as spans below, the flags are not kept

    ErrorSpan first;
    std::uint32_t count = 0;
    converter.GetFirstError(first, count);

    // The converter always opens the list with its expression and program events.
    EventList& events = converter.GetEventList();
    if (events.count > 0)
        events[0].delta += kPartStartOffsetMs;
    part.WarningCount = static_cast<int>(count);
    part.NeedsConversion = 0;
}

bool HasSomethingToPlay(const CPartWorkspace& workspace) {
    if (workspace.Solo != kNoSolo)
        return workspace.Solo >= 0 && workspace.Solo < kPartCount &&
               !workspace.Part(workspace.Solo).Text().empty();
    for (int i = 0; i < kPartCount; ++i)
        if (workspace.Part(i).Session == 1 && !workspace.Part(i).Text().empty())
            return true;
    return false;
}

int ConvertWorkspace(CPartWorkspace& workspace, IWindowOps& window) {
    auto input = std::make_unique<PartInput>(); // 20 KB: kept off the stack
    int converted = 0;
    workspace.ForEachPart([&](int i, CPartRecord& part) {
        if (!IsConversionCandidate(workspace, i))
            return;
        ConvertCandidatePart(part, part.Converter(), *input);
        ++converted;
    });
    // An empty included part may just have lost its include flag.
    window.SetIncludeBox(workspace.Current().Session == 1);
    return converted;
}

int ConvertChangedParts(CPartWorkspace& workspace) {
    std::unique_ptr<PartInput> input;
    int converted = 0;
    for (int i = 0; i < CPartWorkspace::Count; ++i) {
        CPartRecord& part = workspace.Part(i);
        const bool candidate = workspace.Solo == kNoSolo || workspace.Solo == i;
        if (part.NeedsConversion != 1 || !candidate || part.Text().empty())
            continue;
        if (!input)
            input = std::make_unique<PartInput>(); // 20 KB: kept off the stack
        ConvertCandidatePart(part, part.Converter(), *input);
        part.NeedsRewrite = 1;
        ++converted;
    }
    return converted;
}

std::string LeftOutPartsLine(const CPartWorkspace& workspace) {
    std::string names;
    const auto plans = PlanTracks(workspace);
    for (int i = 0; i < CPartWorkspace::Count; ++i)
        if (plans[i].status == TrackStatus::NoChannel)
            names += (names.empty() ? "" : ", ") + workspace.Part(i).TabName;
    if (names.empty())
        return {};
    return "旋律のパートは15までしか演奏できないため、次のタブは演奏されません: " + names;
}

std::string ConversionWarningsText(const CPartWorkspace& workspace) {
    std::string list;
    for (int i = 0; i < CPartWorkspace::Count; ++i) {
        const CPartRecord& part = workspace.Part(i);
        if (part.WarningCount > 0)
            list += "\n" + part.TabName;
    }
    std::string text;
    if (!list.empty())
        text = "変換処理中に以下のタブで警告が検出されました。 " + list;
    const std::string leftOut = LeftOutPartsLine(workspace);
    if (!leftOut.empty())
        text += (text.empty() ? "" : "\n\n") + leftOut;
    return text;
}

void ReportConversionWarnings(const CPartWorkspace& workspace, IWindowOps& window) {
    // Built as a whole string: a long list of tab names is shown in full, never cut mid-character.
    std::string text = ConversionWarningsText(workspace);
    if (!text.empty())
        window.MessageBox(text, "処理結果", MsgIcon::Warning, MsgButtons::Ok);
}

} // namespace zezi
