// Settings "Window" and "Folders" in; the window's last place and a file dialog's start folder out, and back.
#pragma once

#include <string>
#include <string_view>

namespace zezi {

class ProfileDocument;

// The main window's place (WindowFrame), the inside of its normal window.
inline constexpr std::string_view kMainWindowSection = "Window";

// Section "Folders": the folder of the file last chosen in any of the window's file dialogs (in
// the file system's encoding here, CP932 in the file); empty when none is stored.
std::string ReadLastFolder(const ProfileDocument& doc);
// False, storing nothing, when CP932 cannot hold the folder's name.
bool WriteLastFolder(ProfileDocument& doc, const std::string& folder);

// The folder a file dialog starts in: the folder of the current part's file, else of the last
// project opened or saved, else the last folder used, else home; a folder that no longer exists is
// passed over. Empty paths stand for "none".
std::string StartFolder(const std::string& partFile, const std::string& projectFile,
                        const std::string& lastFolder, const std::string& home);

} // namespace zezi
