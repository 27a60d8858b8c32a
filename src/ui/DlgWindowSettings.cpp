// Settings "Window" and "Folders" in; the window's restored place and the file dialogs' start folders out.
#include "ui/CDiduVavuzDlg.h"

#include "files/Paths.h"
#include "files/Profile.h"
#include "files/SettingsLocation.h"
#include "files/WindowFrame.h"
#include "files/WindowSettings.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

namespace zezi {

namespace {

bool FitsAScreen(const QRect& rect) {
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(rect))
            return true;
    return false;
}

} // namespace

void CDiduVavuzDlg::LoadWindowSettings() {
    // Nothing stored: the window opens where the system puts it.
    const ProfileDocument doc = LoadProfileOrEmpty(settingsFile_);
    lastFolder_ = ReadLastFolder(doc);
    const std::optional<WindowFrame> frame = ReadWindowFrame(doc, kMainWindowSection);
    if (!frame)
        return;
    const QRect rect(frame->x, frame->y, frame->width, frame->height);
    if (FitsAScreen(rect) && rect.width() >= minimumWidth() && rect.height() >= minimumHeight())
        setGeometry(rect);
}

void CDiduVavuzDlg::SaveWindowPlacement() {
    // The place of the normal window, also when it closes maximised.
    const QRect rect = normalGeometry();
    if (!rect.isValid())
        return;
    const WindowFrame frame{rect.left(), rect.top(), rect.width(), rect.height()};
    UpdateSettings([&frame](ProfileDocument& doc) {
        WriteWindowFrame(doc, kMainWindowSection, frame);
        return true;
    });
}

std::optional<FileChoice> CDiduVavuzDlg::FileDialog(const FileDialogRequest& request) {
    FileDialogRequest shown = request;
    if (shown.startFolder.empty())
        shown.startFolder = StartFolder(workspace_->Current().FilePath, workspace_->ProjectPath, lastFolder_,
                                        QFile::encodeName(QDir::homePath()).toStdString());
    std::optional<FileChoice> choice = RunFileDialog(shown);
    if (choice)
        RememberLastFolder(FolderOf(choice->path));
    return choice;
}

void CDiduVavuzDlg::RememberLastFolder(const std::string& folder) {
    if (folder == lastFolder_)
        return;
    lastFolder_ = folder; // for this run, also when the file cannot hold it
    UpdateSettings([&folder](ProfileDocument& doc) { return WriteLastFolder(doc, folder); });
}

void CDiduVavuzDlg::UpdateSettings(const std::function<bool(ProfileDocument&)>& edit) {
    ProfileDocument doc = LoadProfileOrEmpty(settingsFile_);
    if (!edit(doc))
        return;
    CreateSettingsFolder(settingsFile_);
    SaveProfileFile(settingsFile_, doc);
}

} // namespace zezi
