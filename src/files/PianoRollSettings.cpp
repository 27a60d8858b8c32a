// The settings file's "PianoRoll" section in; the piano roll window's place, size and zoom out, and back.
#include "files/PianoRollSettings.h"

#include "files/Profile.h"

#include <algorithm>

namespace zezi {

namespace {

// Reads and writes the section in a document through the shared window-frame functions, with a
// "Zoom" key beside them. The file versions wrap these two.
const char* const kSection = "PianoRoll";

} // namespace

PianoRollSettings ReadPianoRollSettings(const ProfileDocument& doc) {
    PianoRollSettings settings;
    settings.frame = ReadWindowFrame(doc, kSection);
    // A negative Zoom becomes 0, which stands for the roll's default.
    settings.pixelsPerSecond = std::max(0, doc.GetInt(kSection, "Zoom", 0));
    return settings;
}

void WritePianoRollSettings(ProfileDocument& doc, const PianoRollSettings& settings) {
    // Without a frame its keys are left alone, so a place stored earlier stays in the file.
    if (settings.frame)
        WriteWindowFrame(doc, kSection, *settings.frame);
    doc.SetString(kSection, "Zoom", std::to_string(settings.pixelsPerSecond));
}

PianoRollSettings LoadPianoRollSettings(const std::string& settingsFile) {
    return ReadPianoRollSettings(LoadProfileOrEmpty(settingsFile));
}

bool SavePianoRollSettings(const std::string& settingsFile, const PianoRollSettings& settings) {
    return EditProfileFile(settingsFile,
                           [&](ProfileDocument& doc) { WritePianoRollSettings(doc, settings); });
}

} // namespace zezi
