// The start folder and the user's configuration folders in; the path of Didu_Vavuz.ini out.
#include "files/SettingsLocation.h"

#include "files/FileService.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include <sys/stat.h>

namespace zezi {

namespace {

constexpr const char* kSettingsFileName = "Didu_Vavuz.ini";

std::string InFolder(std::string folder, const std::string& name) {
    // An empty folder adds no slash, so the result is relative to the working directory; "/a" and
    // "/a/" both give "/a/" plus the name.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + name;
}

bool IsUsableFolder(const char* path) {
    // The empty string fails too, its first character being the terminator.
    return path != nullptr && path[0] == '/';
}

} // namespace

std::string LocateSettingsFile(const std::string& startFolder, const char* xdgConfigHome, const char* home) {
    const std::string portable = InFolder(startFolder, kSettingsFileName);
    if (FileExists(portable))
        return portable;
    std::string configHome;
    if (IsUsableFolder(xdgConfigHome))
        configHome = xdgConfigHome;
    else if (IsUsableFolder(home))
        configHome = InFolder(home, ".config");
    else
        return portable;
    return InFolder(InFolder(configHome, "zezi"), kSettingsFileName);
}

bool CreateSettingsFolder(const std::string& settingsFile) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(settingsFile).parent_path();
    if (folder.empty())
        return true; // the working directory
    std::error_code error;
    std::vector<fs::path> missing; // innermost first
    // Climbs to the nearest existing ancestor: with only /home/u present, /home/u/.config/zezi
    // collects zezi, then .config. The parent comparison ends the loop at a root or an empty path,
    // which are their own parents.
    for (fs::path at = folder; !fs::exists(at, error) && at != at.parent_path(); at = at.parent_path())
        missing.push_back(at);
    // Outermost first, since mkdir makes one level; EEXIST covers a folder that appeared since the
    // check.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    // EEXIST can also mean a plain file, so the result rests on this test.
    return fs::is_directory(folder, error);
}

} // namespace zezi
