// The "View" section of the settings file (Didu_Vavuz.ini) in; which views the window shows out, and back.
#pragma once

#include <string>

namespace zezi {

// Key ErrorList: 1 shows the error list under the score box, 0 hides it; shown when absent.
bool ReadErrorListShown(const std::string& settingsFile);
// Sets the key, written at once; false when the file could not be written.
bool WriteErrorListShown(const std::string& settingsFile, bool shown);

} // namespace zezi
