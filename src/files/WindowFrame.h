// A settings section's "X", "Y", "Width" and "Height" in; the place of a window out, and back.
#pragma once

#include <optional>
#include <string_view>

namespace zezi {

class ProfileDocument;

// Where a window was, in screen pixels; what the position and size measure (the frame or the
// inside) is the window's own.
struct WindowFrame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowFrame&, const WindowFrame&) = default;
};

// Read only when all four keys are there and the size is positive.
std::optional<WindowFrame> ReadWindowFrame(const ProfileDocument& doc, std::string_view section);
void WriteWindowFrame(ProfileDocument& doc, std::string_view section, const WindowFrame& frame);

} // namespace zezi
