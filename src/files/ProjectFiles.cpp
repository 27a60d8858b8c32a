// Project files (.abcp, CP932 INI) in and out: the 18 tabs' names, instruments, flags, scores and solo.
#include "files/ProjectFiles.h"

#include "engine/Instruments.h"
#include "files/Cp932.h"
#include "files/FileKinds.h"
#include "files/FileService.h"
#include "files/Paths.h"
#include "files/Profile.h"
#include "files/ScoreFiles.h"
#include "workspace/WindowOps.h"

#include <vector>

namespace zezi {

namespace {

const char* const kPublic = "Public";
const std::size_t kTabNameBytes = 255; // a name read from a project is at most this long

std::string TabSection(int index) {
    return "Tab" + std::to_string(index + 1);
}

// A file name holding "\" reads back as a folder, and one with characters CP932 lacks reads back
// with "?" in their place: either names another file when the project is opened again.
bool CanBeNamedInAProject(const std::string& filePath, const std::string& stored) {
    return filePath.find('\\') == std::string::npos && Cp932Holds(stored);
}

std::string UnnamedFilesMessage(const std::vector<int>& tabs) {
    std::string list;
    for (const int i : tabs)
        list += (list.empty() ? "" : ", ") + std::to_string(i + 1);
    return "タブ " + list +
           " に設定されたABCファイルの名前はプロジェクトファイルに書き込めない文字を含むため、記録されません"
           "でした。";
}

} // namespace

bool IsProjectFilePath(const std::string& path) {
    std::string ext = SplitPath(path).extension;
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext == ".abcp";
}

std::string ResolveProjectFilePath(const std::string& projectPath, const std::string& stored) {
    if (stored.empty())
        return {};
    return CombinePath(FolderOf(projectPath), stored);
}

ProjectContents ReadProjectDocument(const ProfileDocument& doc, const std::string& projectPath) {
    ProjectContents contents;
    // Without a valid "Solo" no part plays alone (making tab 1 solo would silence the others).
    const int solo = doc.GetInt(kPublic, "Solo", kNoSolo);
    contents.Solo = (solo >= 0 && solo < kPartCount) ? solo : kNoSolo;

    for (int i = 0; i < kPartCount; ++i) {
        const std::string section = TabSection(i);
        ProjectEntry& entry = contents.tabs[i];
        entry.TabName = Cp932ToUtf8(CutCp932(doc.GetString(section, "TabName", ""), kTabNameBytes));
        // A value the catalogue does not hold would write invalid program changes, or wrap
        // into a drum value when narrowed for the converter.
        const int program = doc.GetInt(section, "Program", 0);
        entry.Program = IsCatalogueValue(program) ? program : 0;
        entry.Session = doc.GetInt(section, "Session", 0) != 0 ? 1 : 0;
        // Read whole: a longer path must still reopen. Decoded before separators are looked at,
        // since the second byte of a CP932 character can be a "\".
        const std::string stored = Cp932ToUtf8(doc.GetString(section, "FilePath", ""));
        entry.FilePath = ResolveProjectFilePath(projectPath, stored);
    }
    return contents;
}

bool LoadProjectFile(const std::string& projectPath, ProjectContents& contents, std::string* reason) {
    ProfileDocument doc;
    const bool read = LoadProfileFile(projectPath, doc, reason);
    contents = read ? ReadProjectDocument(doc, projectPath) : ProjectContents{};
    return read;
}

void WriteProjectDocument(ProfileDocument& doc, const ProjectContents& contents) {
    doc.SetString(kPublic, "Solo", std::to_string(contents.Solo));
    for (int i = 0; i < kPartCount; ++i) {
        const std::string section = TabSection(i);
        const ProjectEntry& entry = contents.tabs[i];
        doc.SetString(section, "TabName", Utf8ToCp932(entry.TabName));
        doc.SetString(section, "Program", std::to_string(entry.Program));
        doc.SetString(section, "Session", entry.Session != 0 ? "1" : "0");
        doc.SetString(section, "FilePath", Utf8ToCp932(entry.FilePath));
    }
}

bool SaveProjectFile(const std::string& projectPath, const ProjectContents& contents) {
    return EditProfileFile(projectPath, [&](ProfileDocument& doc) { WriteProjectDocument(doc, contents); });
}

bool ConfirmDiscardAll(CPartWorkspace& ws, IWindowOps& win) {
    if (!ws.FirstModified())
        return true;
    const FileKindTexts& project = TextsOf(FileKind::Project);
    return win.MessageBox(project.discardQuestion, project.openCaption, MsgIcon::Question,
                          MsgButtons::YesNo) == ANSWER_YES;
}

void ApplyProjectEntry(CPartWorkspace& ws, IWindowOps& win, int index, const ProjectEntry& entry) {
    ws.SetPartProgram(ws.CurrentIndex(), entry.Program);

    CPartRecord& part = ws.Current();
    if (part.Session != entry.Session)
        part.NeedsRewrite = 1;
    part.Session = entry.Session;
    win.SetIncludeBox(entry.Session == 1);

    bool loaded = false;
    std::string keptPath;
    if (!entry.FilePath.empty()) {
        std::string text;
        if (ReadScoreText(entry.FilePath, text)) {
            ApplyScoreText(ws, win, entry.FilePath, std::move(text));
            loaded = true;
            // Loading includes a part; the project's own include flag is the one to keep.
            part.Session = entry.Session;
        } else {
            // A file that exists but cannot be read empties the tab like a missing one (the old
            // text must not be saved into it later), but the project keeps naming it.
            if (FileExists(entry.FilePath))
                keptPath = entry.FilePath;
            win.MessageBox(
                "タブ " + std::to_string(index + 1) +
                    " に設定されたABCファイルが読み込めませんでした。空白の状態で処理を続行します。",
                "ファイル読み込み不可", MsgIcon::Warning, MsgButtons::Ok);
        }
    }
    if (!loaded) {
        part.FilePath = keptPath;
        part.FileTitle.clear();
        part.Modified = 0;
        part.NeedsConversion = 1;
        part.History.ResetTo({});
        win.SetScoreBoxText({}); // not an edit
    }

    part.TabName = entry.TabName;
    win.SetTabNameBox(entry.TabName);
    win.RefreshCaption(); // also when the box already held that name and reports no change
}

void ApplyProject(CPartWorkspace& ws, IWindowOps& win, const ProjectContents& contents) {
    ws.Select(contents.Solo); // no change for kNoSolo
    ws.SetSolo(contents.Solo);

    for (int i = 0; i < kPartCount; ++i) {
        ws.Select(i);
        ApplyProjectEntry(ws, win, i, contents.tabs[i]);
    }

    // The one walk that ends on another part: tab 1 is shown.
    ws.Select(0);
    win.SetSelectedTab(0);
    win.ShowCurrentPart();
}

int LoadProject(CPartWorkspace& ws, IWindowOps& win, const std::string& projectPath) {
    ProjectContents contents;
    if (!LoadProjectFile(projectPath, contents)) {
        const FileKindTexts& project = TextsOf(FileKind::Project);
        win.MessageBox(project.cannotOpen, project.openCaption, MsgIcon::Error, MsgButtons::Ok);
        return 0;
    }
    ApplyProject(ws, win, contents);
    return 1;
}

int OnSaveProject(CPartWorkspace& ws, IWindowOps& win) {
    // The open project is proposed: its name in its own folder.
    FileDialogRequest request;
    request.save = true;
    request.initialName = ws.ProjectFileName;
    if (!ws.ProjectPath.empty())
        request.startFolder = FolderOf(ws.ProjectPath);
    request.defaultExtension = TextsOf(FileKind::Project).extension;
    request.filters = FiltersOf(FileKind::Project);
    const auto choice = win.FileDialog(request);
    if (!choice)
        return 0;

    ws.ProjectPath = choice->path;
    ws.ProjectFileName = ChosenFileName(*choice);

    ProjectContents contents;
    contents.Solo = ws.Solo;
    std::vector<int> unnamed; // tabs whose file a project file cannot name
    ws.ForEachPart([&](int i, CPartRecord& part) {
        // Modified tabs are saved to their score files first; a tab without a file asks for one.
        if (!part.Text().empty() && part.Modified != 0)
            OnSaveScore(ws, win);
        ProjectEntry& entry = contents.tabs[i];
        entry.TabName = part.TabName;
        entry.Program = part.Program;
        entry.Session = part.Session;
        entry.FilePath = part.FilePath.empty() ? std::string() : RelativePath(ws.ProjectPath, part.FilePath);
        if (!entry.FilePath.empty() && !CanBeNamedInAProject(part.FilePath, entry.FilePath)) {
            entry.FilePath.clear(); // rather than a path that names another file
            unnamed.push_back(i);
        }
    });

    const FileKindTexts& project = TextsOf(FileKind::Project);
    if (!SaveProjectFile(ws.ProjectPath, contents)) {
        win.MessageBox(project.cannotWrite, project.saveCaption, MsgIcon::Error, MsgButtons::Ok);
        return 0;
    }
    if (!unnamed.empty())
        win.MessageBox(UnnamedFilesMessage(unnamed), project.saveCaption, MsgIcon::Warning, MsgButtons::Ok);
    ws.MarkProjectState();
    return 1;
}

int OnOpenProject(CPartWorkspace& ws, IWindowOps& win) {
    if (!ConfirmDiscardAll(ws, win))
        return 0;
    FileDialogRequest request;
    request.save = false;
    request.initialName = PatternName(FileKind::Project);
    request.filters = FiltersOf(FileKind::Project);
    const auto choice = win.FileDialog(request);
    if (!choice)
        return 0;
    return OpenProject(ws, win, *choice);
}

int OpenProject(CPartWorkspace& ws, IWindowOps& win, const FileChoice& choice) {
    if (!LoadProject(ws, win, choice.path))
        return 0;
    ws.ProjectPath = choice.path;
    ws.ProjectFileName = ChosenFileName(choice);
    ws.MarkProjectState();
    return 1;
}

} // namespace zezi
