// The "View" section of the settings file (Didu_Vavuz.ini) in; which views the window shows out, and back.
#include "files/ViewSettings.h"

#include "files/Profile.h"

namespace {

const char* const kSection = "View";
const char* const kErrorList = "ErrorList";

} // namespace

bool ReadErrorListShown(const std::string& settingsFile) {
    ProfileDocument doc;
    LoadProfileFile(settingsFile, doc); // nothing is reported: the default applies
    return doc.GetInt(kSection, kErrorList, 1) != 0;
}

bool WriteErrorListShown(const std::string& settingsFile, bool shown) {
    ProfileDocument doc;
    LoadProfileFile(settingsFile, doc); // a missing file starts empty
    doc.SetString(kSection, kErrorList, shown ? "1" : "0");
    return SaveProfileFile(settingsFile, doc);
}
