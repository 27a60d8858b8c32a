// The logic layers' calls on the window in; the Qt main window (or a test double) carries them out.
//
// Texts are UTF-8; score text stays CP932 bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zezi {

enum class MsgIcon { Question, Warning, Error, Information };
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum MsgAnswer { ANSWER_OK = 1, ANSWER_CANCEL = 2, ANSWER_YES = 6, ANSWER_NO = 7 };

// Command numbers of the Edit menu items that the logic greys and enables.
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_EDIT_REDO = 57644;

struct FileFilter {
    std::string label;   // e.g. "ABCファイル(*.abc)"
    std::string pattern; // e.g. "*.abc"
};

struct FileDialogRequest {
    bool save = false;
    std::string initialName;      // a file name or a pattern such as "*.abc"
    std::string startFolder;      // the folder the dialog opens in; empty: the window's choice
    std::string defaultExtension; // without the dot; empty for none
    std::vector<FileFilter> filters;
};

struct FileChoice {
    std::string path;     // full path, in the file system's encoding
    std::string fileName; // the file name with its extension
};

class IWindowOps {
public:
    virtual ~IWindowOps() = default;

    // Caption of the tab at the workspace's CurrentIndex from Current's TabName and Modified.
    virtual void RefreshCaption() = 0;
    // Selects a tab of the tab strip (no notification), and reads the selected one.
    virtual void SetSelectedTab(int index) = 0;
    virtual int SelectedTab() const = 0;
    // Makes the selected tab's part current and shows it in every control.
    virtual void ShowCurrentPart() = 0;
    // Enables or greys one Edit menu item (ID_EDIT_UNDO, ID_EDIT_REDO).
    virtual void EnableEditItem(int command, bool enabled) = 0;

    virtual void SetIncludeBox(bool checked) = 0;
    // Sets the tab-name box; like a user edit it passes through the box's change handler,
    // which copies the text into the current part's TabName and refreshes the caption.
    virtual void SetTabNameBox(const std::string& name) = 0;
    // Puts text into the score box without recording an edit (CP932 bytes).
    virtual void SetScoreBoxText(const std::string& cp932Text) = 0;
    // Focuses the score box and selects [start, end) given as byte offsets into its CP932 text,
    // then scrolls the selection into view.
    virtual void SelectScoreBytes(unsigned start, unsigned end) = 0;
    // Restores a selection given in the box's own character offsets and scrolls it into view.
    virtual void SetScoreSelection(int start, int end) = 0;

    // A modal message box owned by the main window; returns the chosen button.
    virtual int MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                           MsgButtons buttons) = 0;
    // An open or save dialog owned by the main window; nothing when cancelled.
    virtual std::optional<FileChoice> FileDialog(const FileDialogRequest& request) = 0;
};

} // namespace zezi
