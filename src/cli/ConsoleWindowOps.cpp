// Message boxes in, lines on an output out; the other operations touch the workspace as a window would.
#include "cli/ConsoleWindowOps.h"

namespace zezi {

CConsoleWindowOps::CConsoleWindowOps(CPartWorkspace& workspace, CCliOutput& messages)
    : workspace_(workspace), messages_(messages) {
    workspace_.SetWindowOps(this);
}

CConsoleWindowOps::~CConsoleWindowOps() {
    if (workspace_.WindowOps() == this)
        workspace_.SetWindowOps(nullptr);
}

void CConsoleWindowOps::ShowCurrentPart() {
    workspace_.Select(selectedTab_);
}

void CConsoleWindowOps::SetTabNameBox(const std::string& name) {
    workspace_.SetTabName(name);
}

int CConsoleWindowOps::MessageBox(const std::string& text, const std::string& caption, MsgIcon,
                                  MsgButtons buttons) {
    messages_ << caption << ": " << text << '\n';
    return buttons == MsgButtons::Ok ? ANSWER_OK : ANSWER_NO;
}

} // namespace zezi
