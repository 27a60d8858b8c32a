// The settings file's "PianoRoll" section in; the piano roll window's place, size and zoom out, and back.
#include "files/PianoRollSettings.h"

#include "files/Profile.h"

#include <algorithm>

namespace {

const char* const kSection = "PianoRoll";

} // namespace

PianoRollSettings ReadPianoRollSettings(const ProfileDocument& doc) {
    PianoRollSettings settings;
    const bool complete = doc.Find(kSection, "X") && doc.Find(kSection, "Y") && doc.Find(kSection, "Width") &&
                          doc.Find(kSection, "Height");
    if (complete) {
        PianoRollSettings::Frame frame{doc.GetInt(kSection, "X", 0), doc.GetInt(kSection, "Y", 0),
                                       doc.GetInt(kSection, "Width", 0), doc.GetInt(kSection, "Height", 0)};
        if (frame.width > 0 && frame.height > 0)
            settings.frame = frame;
    }
    settings.pixelsPerSecond = std::max(0, doc.GetInt(kSection, "Zoom", 0));
    return settings;
}

void WritePianoRollSettings(ProfileDocument& doc, const PianoRollSettings& settings) {
    if (settings.frame) {
        doc.SetString(kSection, "X", std::to_string(settings.frame->x));
        doc.SetString(kSection, "Y", std::to_string(settings.frame->y));
        doc.SetString(kSection, "Width", std::to_string(settings.frame->width));
        doc.SetString(kSection, "Height", std::to_string(settings.frame->height));
    }
    doc.SetString(kSection, "Zoom", std::to_string(settings.pixelsPerSecond));
}

PianoRollSettings LoadPianoRollSettings(const std::string& settingsFile) {
    return ReadPianoRollSettings(LoadProfileOrEmpty(settingsFile));
}

bool SavePianoRollSettings(const std::string& settingsFile, const PianoRollSettings& settings) {
    ProfileDocument doc = LoadProfileOrEmpty(settingsFile);
    WritePianoRollSettings(doc, settings);
    return SaveProfileFile(settingsFile, doc);
}
