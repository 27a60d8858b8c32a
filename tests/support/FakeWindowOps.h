// A test double of the window operations: records calls and control states, answers from queues.
#pragma once

#include "workspace/CPartWorkspace.h"
#include "workspace/WindowOps.h"

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zezi {

class FakeWindowOps : public IWindowOps {
public:
    struct ShownMessage {
        std::string text;
        std::string caption;
        MsgIcon icon;
        MsgButtons buttons;
    };

    // Without a workspace, captions and the tab-name box only record what they were given.
    explicit FakeWindowOps(CPartWorkspace* shown = nullptr) : workspace(shown) {
        if (workspace)
            workspace->SetWindowOps(this);
    }
    ~FakeWindowOps() override {
        if (workspace && workspace->WindowOps() == this)
            workspace->SetWindowOps(nullptr);
    }

    CPartWorkspace* workspace;

    // Every call, by name, in order ("RefreshCaption", "SetIncludeBox", ...).
    std::vector<std::string> calls;
    int CallCount(const std::string& name) const {
        int n = 0;
        for (const auto& c : calls)
            n += c == name;
        return n;
    }

    // Control states as the window would show them.
    std::array<std::string, kPartCount> captions{};
    int selectedTab = 0;
    std::map<int, bool> editItems; // command -> enabled
    std::optional<bool> includeBox;
    std::string tabNameBox;
    std::string scoreBox;
    TextSelection scoreSelection;
    unsigned selectedStart = 0, selectedEnd = 0; // last SelectScoreBytes

    // Answers: message boxes take the front of `answers` (ANSWER_OK / ANSWER_YES when empty, as
    // fits the buttons); file dialogs take the front of `choices` (cancelled when empty).
    std::deque<int> answers;
    std::deque<std::optional<FileChoice>> choices;
    std::vector<ShownMessage> messages;
    std::vector<FileDialogRequest> dialogs;

    void RefreshCaption() override {
        calls.push_back("RefreshCaption");
        if (workspace)
            captions[workspace->CurrentIndex()] = CPartWorkspace::TabCaption(workspace->Current());
    }
    void SetSelectedTab(int index) override {
        calls.push_back("SetSelectedTab");
        selectedTab = index;
    }
    int SelectedTab() const override { return selectedTab; }
    // The part of the selected tab becomes current and its state fills the controls.
    void ShowCurrentPart() override {
        calls.push_back("ShowCurrentPart");
        if (!workspace)
            return;
        if (selectedTab >= 0 && selectedTab < kPartCount) {
            workspace->Current().Selection = scoreSelection; // the part being left
            workspace->Select(selectedTab);
        }
        const CPartRecord& part = workspace->Current();
        includeBox = part.Session == 1;
        tabNameBox = part.TabName;
        editItems[ID_EDIT_UNDO] = part.History.CanUndo();
        editItems[ID_EDIT_REDO] = part.History.CanRedo();
        scoreBox = part.Text();
        scoreSelection = part.Selection;
    }
    void EnableEditItem(int command, bool enabled) override {
        calls.push_back("EnableEditItem");
        editItems[command] = enabled;
    }
    void SetIncludeBox(bool checked) override {
        calls.push_back("SetIncludeBox");
        includeBox = checked;
    }
    // Like the box's change handler: the current part takes the name and its caption is refreshed.
    void SetTabNameBox(const std::string& name) override {
        calls.push_back("SetTabNameBox");
        tabNameBox = name;
        if (workspace) {
            workspace->Current().TabName = name;
            RefreshCaption();
        }
    }
    void SetScoreBoxText(const std::string& cp932Text) override {
        calls.push_back("SetScoreBoxText");
        scoreBox = cp932Text;
    }
    void SelectScoreBytes(unsigned start, unsigned end) override {
        calls.push_back("SelectScoreBytes");
        selectedStart = start;
        selectedEnd = end;
    }
    void SetScoreSelection(int start, int end) override {
        calls.push_back("SetScoreSelection");
        scoreSelection = {start, end};
    }
    int MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                   MsgButtons buttons) override {
        calls.push_back("MessageBox");
        messages.push_back({text, caption, icon, buttons});
        if (answers.empty())
            return buttons == MsgButtons::Ok ? ANSWER_OK : ANSWER_YES;
        int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<FileChoice> FileDialog(const FileDialogRequest& request) override {
        calls.push_back("FileDialog");
        dialogs.push_back(request);
        if (choices.empty())
            return std::nullopt;
        auto choice = choices.front();
        choices.pop_front();
        return choice;
    }
};

} // namespace zezi
