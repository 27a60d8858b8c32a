// A settings section's "X", "Y", "Width" and "Height" in; the place of a window out, and back.
#include "files/WindowFrame.h"

#include "files/Profile.h"

#include <string>

namespace zezi {

std::optional<WindowFrame> ReadWindowFrame(const ProfileDocument& doc, std::string_view section) {
    for (const char* key : {"X", "Y", "Width", "Height"})
        if (!doc.Find(section, key))
            return std::nullopt;
    const WindowFrame frame{doc.GetInt(section, "X", 0), doc.GetInt(section, "Y", 0),
                            doc.GetInt(section, "Width", 0), doc.GetInt(section, "Height", 0)};
    if (frame.width <= 0 || frame.height <= 0)
        return std::nullopt;
    return frame;
}

void WriteWindowFrame(ProfileDocument& doc, std::string_view section, const WindowFrame& frame) {
    doc.SetString(section, "X", std::to_string(frame.x));
    doc.SetString(section, "Y", std::to_string(frame.y));
    doc.SetString(section, "Width", std::to_string(frame.width));
    doc.SetString(section, "Height", std::to_string(frame.height));
}

} // namespace zezi
