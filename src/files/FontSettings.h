// The "Font" section of the settings file (Didu_Vavuz.ini) in; the fourteen font-description fields out, and
// back.
#pragma once

#include <cstdint>
#include <string>

namespace zezi {

class ProfileDocument;

// The largest Height, in pixels either way, that a settings file can give the score box.
inline constexpr std::int32_t kMaxFontHeight = 1000;

// The fourteen fields of a Windows font description, under the names the settings file uses.
// The window uses Height, Weight, Italic, Underline, StrikeOut and FaceName; the others are kept
// as they were read, so that a file written here reads the same on a Windows player's machine.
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

// The section "Font" of a settings document; a missing key gives that field's default. Height is
// held within kMaxFontHeight either way, and FaceName is read as at most 31 bytes of CP932.
LogFontFields ReadFontSettings(const ProfileDocument& doc);
// Sets the fourteen keys in their order.
void WriteFontSettings(ProfileDocument& doc, const LogFontFields& fields);

// ReadFontSettings of the settings file; a missing or unreadable file gives the defaults.
LogFontFields ReadEditorFont(const std::string& settingsFile);
// WriteFontSettings into the settings file, written once; false when it could not be written.
bool WriteEditorFont(const std::string& settingsFile, const LogFontFields& fields);

} // namespace zezi
