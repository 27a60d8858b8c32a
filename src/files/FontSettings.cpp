// The settings file's "Font" section in; the font-description fields out, and the keys written back in order.
#include "files/FontSettings.h"

#include "files/Cp932.h"
#include "files/Profile.h"

#include <algorithm>
#include <utility>

namespace zezi {

namespace {

// Reading starts from a default-built LogFontFields, so the value already in a field serves as the
// default for its key. Writing sets a key for every field, whatever the document held before. The
// two functions that take a file name wrap these: one reads a document that is empty when the file
// cannot be read, the other writes inside EditProfileFile. The face name changes between CP932 and
// UTF-8 on each crossing.
const char* const kSection = "Font";
constexpr std::size_t kFaceNameBytes = 31; // the face-name field holds 32 bytes with its terminator

// Keeps the low eight bits, so a number outside 0 to 255 wraps and is not clamped: 256 gives 0 and
// -1 gives 255.
std::uint8_t Low8(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace

LogFontFields ReadFontSettings(const ProfileDocument& doc) {
    LogFontFields f;
    auto read = [&doc](const char* key, int def) { return doc.GetInt(kSection, key, def); };
    // The clamp keeps the sign: -5000 becomes -1000 and 5000 becomes 1000.
    f.Height = std::clamp(read("Height", f.Height), -kMaxFontHeight, kMaxFontHeight);
    f.Width = read("Width", f.Width);
    f.Escapement = read("Escapement", f.Escapement);
    f.Orientation = read("Orientation", f.Orientation);
    f.Weight = read("Weight", f.Weight);
    f.Italic = Low8(read("Italic", f.Italic));
    f.Underline = Low8(read("Underline", f.Underline));
    f.StrikeOut = Low8(read("StrikeOut", f.StrikeOut));
    f.CharSet = Low8(read("CharSet", f.CharSet));
    f.OutPrecision = Low8(read("OutPrecision", f.OutPrecision));
    f.ClipPrecision = Low8(read("ClipPrecision", f.ClipPrecision));
    f.Quality = Low8(read("Quality", f.Quality));
    f.PitchAndFamily = Low8(read("PitchAndFamily", f.PitchAndFamily));
    // At most the field's 31 bytes, cut at a character boundary.
    f.FaceName =
        Cp932ToUtf8(CutCp932(doc.GetString(kSection, "FaceName", Utf8ToCp932(f.FaceName)), kFaceNameBytes));
    return f;
}

void WriteFontSettings(ProfileDocument& doc, const LogFontFields& f) {
    // Keys the section lacks are added in this order, while keys already there stay on their
    // lines. std::to_string takes the one-byte fields as integers, so CharSet 128 is written as
    // "128" and not as a character.
    const std::pair<const char*, std::string> keys[] = {
        {"Height", std::to_string(f.Height)},
        {"Width", std::to_string(f.Width)},
        {"Escapement", std::to_string(f.Escapement)},
        {"Orientation", std::to_string(f.Orientation)},
        {"Weight", std::to_string(f.Weight)},
        {"Italic", std::to_string(f.Italic)},
        {"Underline", std::to_string(f.Underline)},
        {"StrikeOut", std::to_string(f.StrikeOut)},
        {"CharSet", std::to_string(f.CharSet)},
        {"OutPrecision", std::to_string(f.OutPrecision)},
        {"ClipPrecision", std::to_string(f.ClipPrecision)},
        {"Quality", std::to_string(f.Quality)},
        {"PitchAndFamily", std::to_string(f.PitchAndFamily)},
        {"FaceName", Utf8ToCp932(f.FaceName)},
    };
    for (const auto& [key, value] : keys)
        doc.SetString(kSection, key, value);
}

LogFontFields ReadEditorFont(const std::string& settingsFile) {
    return ReadFontSettings(LoadProfileOrEmpty(settingsFile));
}

bool WriteEditorFont(const std::string& settingsFile, const LogFontFields& fields) {
    return EditProfileFile(settingsFile, [&](ProfileDocument& doc) { WriteFontSettings(doc, fields); });
}

} // namespace zezi
