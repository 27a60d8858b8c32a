// Score-file commands: paths chosen in dialogs or dropped in; the current part loaded or saved as raw bytes.
#pragma once

#include <string>
#include <vector>

namespace zezi {

class CPartWorkspace;
class IWindowOps;
struct FileChoice;

// Each operation acts on ws.Current() and reports success as 1 and failure as 0; a failure the
// user must see has already shown its message.

// A score file's text as a load takes it: the file's bytes up to its first zero byte. False, with
// reason (when given), when the file cannot be read.
bool ReadScoreText(const std::string& path, std::string& text, std::string* reason = nullptr);
// Puts a text read from path into the current part, as LoadScoreFile does after reading.
void ApplyScoreText(CPartWorkspace& ws, IWindowOps& win, const std::string& path, std::string text);

// Reads the score file into the current part: the history restarts with the file's text (up to
// its first zero byte), the part is named after the file, unmodified and included. A file that
// cannot be read leaves the part exactly as it was and shows "ABCファイルをオープンできません。".
int LoadScoreFile(CPartWorkspace& ws, IWindowOps& win, const std::string& path);
// LoadScoreFile, then shows the part in the score box, include box and tab-name box.
int OpenIntoCurrent(CPartWorkspace& ws, IWindowOps& win, const std::string& path);
// Writes the current text to FilePath, replacing an existing file only once the new bytes are
// safely written; FilePath becomes canonical. Shows "ABCファイルを書き込めません。" on failure.
int WriteScoreFile(CPartWorkspace& ws, IWindowOps& win);

// "現在の編集内容が破棄されます。よろしいですか？" when the current part is modified; true to go on.
bool ConfirmDiscardCurrent(CPartWorkspace& ws, IWindowOps& win);

// The commands Open Score, Save Score and Save Score As.
int OnOpenScore(CPartWorkspace& ws, IWindowOps& win);
int OnSaveScore(CPartWorkspace& ws, IWindowOps& win);
int OnSaveScoreAs(CPartWorkspace& ws, IWindowOps& win);

// Files dropped on the window, in the order the drop lists them (full paths). One file goes into
// the current part; several go into the blank parts from tab 1 on, in order.
void OnDropFiles(CPartWorkspace& ws, IWindowOps& win, const std::vector<std::string>& paths);

// The file's name without folder and extension.
std::string FileTitleOf(const std::string& path);

// The file name of a dialog's choice: the one the dialog gave, else the path's last part.
std::string ChosenFileName(const FileChoice& choice);

} // namespace zezi
