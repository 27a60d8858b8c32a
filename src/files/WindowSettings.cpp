// Settings "Window" and "Folders" in; the window's last place and a file dialog's start folder out, and back.
#include "files/WindowSettings.h"

#include "files/Cp932.h"
#include "files/Paths.h"
#include "files/Profile.h"

#include <filesystem>
#include <system_error>

namespace zezi {

namespace {

const char* const kFolders = "Folders";
const char* const kLastFolder = "LastFolder";

bool IsFolder(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

} // namespace

std::string ReadLastFolder(const ProfileDocument& doc) {
    return Cp932ToUtf8(doc.GetString(kFolders, kLastFolder, ""));
}

bool WriteLastFolder(ProfileDocument& doc, const std::string& folder) {
    // A name that does not come back from CP932 as it was would send the next dialog elsewhere.
    if (!Cp932Holds(folder))
        return false;
    doc.SetString(kFolders, kLastFolder, Utf8ToCp932(folder));
    return true;
}

std::string StartFolder(const std::string& partFile, const std::string& projectFile,
                        const std::string& lastFolder, const std::string& home) {
    for (const std::string& folder : {FolderOf(partFile), FolderOf(projectFile), lastFolder})
        if (IsFolder(folder))
            return folder;
    return home;
}

} // namespace zezi
