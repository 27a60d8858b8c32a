// The process's arguments in; the desktop program run until its window closes, and its exit code, out.
#pragma once

#include <functional>
#include <string>

namespace zezi {

class CDiduVavuzDlg;

// The settings file: Didu_Vavuz.ini in the working directory at start when one is there, else in
// the user's configuration folder (LocateSettingsFile). Later changes of the working directory do
// not move it.
std::string SettingsFilePath();

// Starts the program: --help and --version are answered without a window; otherwise Qt's
// Japanese button texts, the settings path, the main window with the file and error-check
// commands connected (and whatever connect adds, when given), the files of the command line
// opened, run until it closes. Returns the exit code.
int RunZezi(int argc, char** argv, const std::function<void(CDiduVavuzDlg&)>& connect = {});

} // namespace zezi
