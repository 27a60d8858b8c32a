// The settings file's "Sound" section in; the chosen sound font's path out, and back.
#include "files/SoundSettings.h"

#include "files/Cp932.h"
#include "files/Profile.h"

namespace {

const char* const kSection = "Sound";
const char* const kKey = "SoundFont";

} // namespace

std::string ReadSoundFontSetting(const std::string& settingsFile) {
    ProfileDocument doc;
    LoadProfileFile(settingsFile, doc); // a missing file: nothing chosen
    return Cp932ToUtf8(doc.GetString(kSection, kKey, ""));
}

bool WriteSoundFontSetting(const std::string& settingsFile, const std::string& soundFont) {
    ProfileDocument doc;
    LoadProfileFile(settingsFile, doc); // a missing file starts empty
    doc.SetString(kSection, kKey, Utf8ToCp932(soundFont));
    return SaveProfileFile(settingsFile, doc);
}
