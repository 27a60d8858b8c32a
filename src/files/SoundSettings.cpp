// The settings file's "Sound" section in; the chosen sound font's path out, and back.
#include "files/SoundSettings.h"

#include "files/Cp932.h"
#include "files/Profile.h"

namespace zezi {

namespace {

const char* const kSection = "Sound";
const char* const kKey = "SoundFont";

} // namespace

std::string ReadSoundFontSetting(const std::string& settingsFile) {
    return Cp932ToUtf8(
        LoadProfileOrEmpty(settingsFile).GetString(kSection, kKey, "")); // none: nothing chosen
}

bool WriteSoundFontSetting(const std::string& settingsFile, const std::string& soundFont) {
    return EditProfileFile(
        settingsFile, [&](ProfileDocument& doc) { doc.SetString(kSection, kKey, Utf8ToCp932(soundFont)); });
}

} // namespace zezi
