// Window operations without a window: message boxes in, "caption: text" lines on an output out.
#pragma once

// Controls are not there; the tab-name box still names the current part, as its handler would.

#include "cli/CliOutput.h"
#include "workspace/CPartWorkspace.h"
#include "workspace/WindowOps.h"

namespace zezi {

class CConsoleWindowOps : public IWindowOps {
public:
    CConsoleWindowOps(CPartWorkspace& workspace, CCliOutput& messages);
    ~CConsoleWindowOps() override;

    void RefreshCaption() override {}
    void SetSelectedTab(int index) override { selectedTab_ = index; }
    int SelectedTab() const override { return selectedTab_; }
    void ShowCurrentPart() override;
    void EnableEditItem(int, bool) override {}
    void SetIncludeBox(bool) override {}
    void SetTabNameBox(const std::string& name) override;
    void SetScoreBoxText(const std::string&) override {}
    void SelectScoreBytes(unsigned, unsigned) override {}
    void SetScoreSelection(int, int) override {}
    // Writes "caption: text" and a line feed. Questions are answered No: nothing is ever discarded
    // without a person to ask.
    int MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                   MsgButtons buttons) override;
    std::optional<FileChoice> FileDialog(const FileDialogRequest&) override { return std::nullopt; }

private:
    CPartWorkspace& workspace_;
    CCliOutput& messages_;
    int selectedTab_ = 0;
};

} // namespace zezi
