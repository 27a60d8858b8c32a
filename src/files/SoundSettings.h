// The settings file's "Sound" section in; the chosen sound font's path out, and back.
#pragma once

#include <string>

namespace zezi {

// The sound font chosen in the window (key SoundFont of section Sound, a path written in CP932 like
// the project files' paths); empty when none was chosen or the file cannot be read.
std::string ReadSoundFontSetting(const std::string& settingsFile);
// Sets the key in the settings file, every other section and key left as it was; false when the
// file could not be written.
bool WriteSoundFontSetting(const std::string& settingsFile, const std::string& soundFont);

} // namespace zezi
