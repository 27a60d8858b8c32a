// Project files (.abcp, CP932 INI) in and out: the 18 tabs' names, instruments, flags, scores and solo.
#pragma once

#include "workspace/CPartWorkspace.h"

#include <array>
#include <string>

namespace zezi {

class IWindowOps;
class ProfileDocument;
struct FileChoice;

// True for a path whose extension is ".abcp" in any case: a project, not a score.
bool IsProjectFilePath(const std::string& path);

// One "Tab%d" section. Texts are UTF-8 here and CP932 in the file.
struct ProjectEntry {
    std::string TabName;
    int Program = 0;      // instrument value
    int Session = 0;      // 0 or 1
    std::string FilePath; // as read: relative to the project file or full; after LoadProjectFile a
                          // path to open (see below); empty: no file
};

struct ProjectContents {
    int Solo = kNoSolo; // 0 to 17, or kNoSolo
    std::array<ProjectEntry, kPartCount> tabs;
};

// The project in a profile document, without any window: missing keys take their defaults, a
// "Solo" that is missing or neither a part index nor 255 means no solo part, a "Program" that is
// not a catalogue value is 0, and every "FilePath"
// is resolved against the folder of projectPath (either separator) so it can be opened as it stands.
ProjectContents ReadProjectDocument(const ProfileDocument& doc, const std::string& projectPath);

// Reads the project file once and gives ReadProjectDocument's contents. Returns false, with the
// defaults in contents and reason (when given) saying why, when the file cannot be read. Used by
// Open Project and zezi-cli.
bool LoadProjectFile(const std::string& projectPath, ProjectContents& contents,
                     std::string* reason = nullptr);

// A stored "FilePath" value resolved against the folder of the project file; a full path stays as
// it is (made canonical); empty stays empty.
std::string ResolveProjectFilePath(const std::string& projectPath, const std::string& stored);

// Sets the keys in the order "Solo", then "TabName", "Program", "Session", "FilePath" of each tab;
// FilePath values are written as given (relative, with "\"). Other sections and keys stay.
void WriteProjectDocument(ProfileDocument& doc, const ProjectContents& contents);

// WriteProjectDocument on the existing file's document (empty when there is none), written once
// when the new text is complete, so a failed write leaves the old file. Returns false on failure.
bool SaveProjectFile(const std::string& projectPath, const ProjectContents& contents);

// "現在の全タブの編集内容が破棄されます。よろしいですか？" once when any tab is modified; true to go on.
bool ConfirmDiscardAll(CPartWorkspace& ws, IWindowOps& win);

// Replaces every tab from the project's contents and shows tab 1.
void ApplyProject(CPartWorkspace& ws, IWindowOps& win, const ProjectContents& contents);

// Reads the project file and applies it. Returns 0, changing nothing, when the file cannot be read.
int LoadProject(CPartWorkspace& ws, IWindowOps& win, const std::string& projectPath);

// LoadProject, and on success the project becomes the one Save Project writes to next.
int OpenProject(CPartWorkspace& ws, IWindowOps& win, const FileChoice& choice);

// One tab of a project, applied to the current part (index is its index). entry.FilePath must be
// resolved already (LoadProjectFile does that).
void ApplyProjectEntry(CPartWorkspace& ws, IWindowOps& win, int index, const ProjectEntry& entry);

// The commands Save Project and Open Project.
int OnSaveProject(CPartWorkspace& ws, IWindowOps& win);
int OnOpenProject(CPartWorkspace& ws, IWindowOps& win);

} // namespace zezi
