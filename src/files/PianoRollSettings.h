// The settings file's "PianoRoll" section in; the piano roll window's place, size and zoom out, and back.
#pragma once

#include "files/WindowFrame.h"

#include <optional>
#include <string>

namespace zezi {

class ProfileDocument;

struct PianoRollSettings {
    // The window's frame on the desktop; nothing until the window was once closed.
    using Frame = WindowFrame;
    std::optional<Frame> frame;
    int pixelsPerSecond = 0; // 0: the roll's own default

    friend bool operator==(const PianoRollSettings&, const PianoRollSettings&) = default;
};

// A frame is read only when all four keys are there and the size is positive.
PianoRollSettings ReadPianoRollSettings(const ProfileDocument& doc);
void WritePianoRollSettings(ProfileDocument& doc, const PianoRollSettings& settings);

// The settings file's section; a missing or unreadable file gives the defaults.
PianoRollSettings LoadPianoRollSettings(const std::string& settingsFile);
// Written once into the settings file, every other section kept; false when it could not be written.
bool SavePianoRollSettings(const std::string& settingsFile, const PianoRollSettings& settings);

} // namespace zezi
