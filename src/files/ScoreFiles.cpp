// Score-file commands: paths chosen in dialogs or dropped in; the current part loaded or saved as raw bytes.
#include "files/ScoreFiles.h"

#include "files/FileKinds.h"
#include "files/FileService.h"
#include "files/Paths.h"
#include "workspace/CPartWorkspace.h"
#include "workspace/WindowOps.h"

namespace zezi {

std::string FileTitleOf(const std::string& path) {
    return SplitPath(path).name;
}

std::string ChosenFileName(const FileChoice& choice) {
    if (!choice.fileName.empty())
        return choice.fileName;
    const PathParts parts = SplitPath(choice.path);
    return parts.name + parts.extension;
}

bool ReadScoreText(const std::string& path, std::string& text, std::string* reason) {
    if (!ReadWholeFile(path, text, reason))
        return false;
    if (const auto zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero); // the text ends at the first zero byte
    return true;
}

void ApplyScoreText(CPartWorkspace& ws, IWindowOps& win, const std::string& path, std::string text) {
    CPartRecord& part = ws.Current();
    part.FilePath = path;
    part.FileTitle = FileTitleOf(path);
    ws.ApplyLoadedText(std::move(text));
    part.TabName = part.FileTitle;
    win.RefreshCaption();
}

int LoadScoreFile(CPartWorkspace& ws, IWindowOps& win, const std::string& path) {
    // Read first, so that a file which cannot be read changes nothing: renaming the part after
    // it would make the next save overwrite that file with other text.
    std::string text;
    if (!ReadScoreText(path, text)) {
        const FileKindTexts& score = TextsOf(FileKind::Score);
        win.MessageBox(score.cannotOpen, score.openCaption, MsgIcon::Error, MsgButtons::Ok);
        return 0;
    }
    ApplyScoreText(ws, win, path, std::move(text));
    return 1;
}

int OpenIntoCurrent(CPartWorkspace& ws, IWindowOps& win, const std::string& path) {
    // The score box keeps the old text when the load fails, since the part keeps it too.
    if (!LoadScoreFile(ws, win, path))
        return 0;
    const CPartRecord& part = ws.Current();
    win.SetScoreBoxText(part.Text()); // not an edit: the text is the history's only entry
    win.SetScoreSelection(part.Selection.start, part.Selection.end);
    win.EnableEditItem(ID_EDIT_UNDO, false);
    win.EnableEditItem(ID_EDIT_REDO, false);
    if (part.Session == 1)
        win.SetIncludeBox(true);
    win.SetTabNameBox(part.FileTitle);
    return 1;
}

int WriteScoreFile(CPartWorkspace& ws, IWindowOps& win) {
    CPartRecord& part = ws.Current();
    // The new text goes to a temporary file that replaces the old one only when it is complete,
    // so a failed save never destroys the file.
    if (!SaveWholeFile(part.FilePath, part.Text())) {
        const FileKindTexts& score = TextsOf(FileKind::Score);
        win.MessageBox(score.cannotWrite, score.saveCaption, MsgIcon::Error, MsgButtons::Ok);
        return 0;
    }
    part.FilePath = CanonicalPath(part.FilePath);
    return 1;
}

bool ConfirmDiscardCurrent(CPartWorkspace& ws, IWindowOps& win) {
    if (ws.Current().Modified != 1)
        return true;
    const FileKindTexts& score = TextsOf(FileKind::Score);
    return win.MessageBox(score.discardQuestion, score.openCaption, MsgIcon::Question, MsgButtons::YesNo) ==
           ANSWER_YES;
}

int OnOpenScore(CPartWorkspace& ws, IWindowOps& win) {
    if (!ConfirmDiscardCurrent(ws, win))
        return 0;
    FileDialogRequest request;
    request.save = false;
    request.initialName = PatternName(FileKind::Score);
    request.filters = FiltersOf(FileKind::Score);
    const auto choice = win.FileDialog(request);
    if (!choice)
        return 0;
    return OpenIntoCurrent(ws, win, choice->path);
}

int OnSaveScore(CPartWorkspace& ws, IWindowOps& win) {
    CPartRecord& part = ws.Current();
    if (part.FilePath.empty() || part.FileTitle.empty())
        return OnSaveScoreAs(ws, win);
    if (!WriteScoreFile(ws, win))
        return 0;
    part.History.MarkSaved();
    ws.SetModified(0);
    return 1;
}

int OnSaveScoreAs(CPartWorkspace& ws, IWindowOps& win) {
    CPartRecord& part = ws.Current();
    FileDialogRequest request;
    request.save = true;
    request.initialName = part.TabName;
    request.defaultExtension = TextsOf(FileKind::Score).extension;
    request.filters = FiltersOf(FileKind::Score);
    const auto choice = win.FileDialog(request);
    if (!choice)
        return 0;
    part.FilePath = choice->path;
    part.FileTitle = ChosenFileName(*choice);
    if (!WriteScoreFile(ws, win))
        return 0; // the new FilePath and FileTitle stay
    part.History.MarkSaved();
    ws.SetModified(0); // NeedsConversion, and the caption when Modified was 1
    return 1;
}

void OnDropFiles(CPartWorkspace& ws, IWindowOps& win, const std::vector<std::string>& paths) {
    if (paths.empty() || !ConfirmDiscardCurrent(ws, win))
        return;
    if (paths.size() == 1) {
        OpenIntoCurrent(ws, win, paths.front());
        return;
    }
    // Several files fill the blank parts in order; a part that stays blank (an empty file, a
    // failed load) takes the next file too. Parts holding text are never overwritten.
    PartWalk walk(ws);
    const int shown = walk.SavedIndex();
    std::size_t next = 0;
    for (int i = 0; i < CPartWorkspace::Count && next < paths.size(); ++i) {
        ws.Select(i);
        while (next < paths.size() && CPartWorkspace::IsBlank(ws.Current())) {
            const std::string& path = paths[next++];
            if (i == shown)
                OpenIntoCurrent(ws, win, path);
            else
                LoadScoreFile(ws, win, path);
        }
    }
}

} // namespace zezi
