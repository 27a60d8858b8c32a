// The "Font" section of the settings file in; the score box's font description and Qt font out, and back.
#pragma once

#include <QFont>

#include <cstdint>
#include <string>

// The fourteen fields of a Windows font description, under the names the settings file uses.
// Qt uses Height, Weight, Italic, Underline, StrikeOut and FaceName; the others are kept as they
// were read, so that a file written here reads the same on a Windows player's machine.
struct LogFontFields {
    std::int32_t Height = 18;
    std::int32_t Width = 0;
    std::int32_t Escapement = 0;
    std::int32_t Orientation = 0;
    std::int32_t Weight = 400;
    std::uint8_t Italic = 0;
    std::uint8_t Underline = 0;
    std::uint8_t StrikeOut = 0;
    std::uint8_t CharSet = 128; // Shift-JIS
    std::uint8_t OutPrecision = 0;
    std::uint8_t ClipPrecision = 0;
    std::uint8_t Quality = 0;
    std::uint8_t PitchAndFamily = 0;
    std::string FaceName = "ＭＳ ゴシック"; // UTF-8 here, CP932 in the file

    friend bool operator==(const LogFontFields&, const LogFontFields&) = default;
};

// Reads the section "Font"; a missing file or key gives that field's default.
LogFontFields ReadEditorFont(const std::string& settingsFile);
// Writes the fourteen keys in their order; false when the file could not be written.
bool WriteEditorFont(const std::string& settingsFile, const LogFontFields& fields);

// The Qt font of a description. A positive Height is the cell height (ascent plus descent), a
// negative one the character height, both in pixels; 0 keeps the default size.
QFont ToQFont(const LogFontFields& fields);
// The description of a font chosen in the font chooser, starting from the one in use: the fields
// Qt knows are taken from the font, but a field whose meaning did not change keeps its value as
// read (a positive Height stays positive while the size stays the same).
LogFontFields FromQFont(const QFont& font, const LogFontFields& inUse);
// The font as this system shows it: the face actually used and its size in points, so that the
// font chooser opens on the face in use rather than on a face the system does not have.
QFont ResolvedFont(const QFont& font);
