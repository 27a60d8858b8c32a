// The start folder and the user's configuration folders in; the path of Didu_Vavuz.ini out.
#pragma once

#include <string>

namespace zezi {

// Didu_Vavuz.ini in startFolder when a file of that name is already there (a portable copy keeps
// its settings beside it). Otherwise the file in the "zezi" folder of xdgConfigHome, or of
// home/.config when xdgConfigHome is missing, empty or not a full path (as XDG says). Without a
// usable home either, the start folder. Null stands for an unset variable.
std::string LocateSettingsFile(const std::string& startFolder, const char* xdgConfigHome, const char* home);

// Creates the settings file's folder and any missing parent (owner only, as XDG asks), so that the
// first write can create the file. True when the folder exists afterwards.
bool CreateSettingsFolder(const std::string& settingsFile);

} // namespace zezi
