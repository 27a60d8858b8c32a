// The "View" section of the settings file (Didu_Vavuz.ini) in; which views the window shows out, and back.
#include "files/ViewSettings.h"

#include "files/Profile.h"

namespace zezi {

namespace {

const char* const kSection = "View";
const char* const kErrorList = "ErrorList";

} // namespace

bool ReadErrorListShown(const std::string& settingsFile) {
    return LoadProfileOrEmpty(settingsFile).GetInt(kSection, kErrorList, 1) != 0; // none: the default
}

bool WriteErrorListShown(const std::string& settingsFile, bool shown) {
    return EditProfileFile(
        settingsFile, [&](ProfileDocument& doc) { doc.SetString(kSection, kErrorList, shown ? "1" : "0"); });
}

} // namespace zezi
