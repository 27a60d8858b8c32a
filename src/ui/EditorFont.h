// A font description of the settings file in; the score box's Qt font out, and the chooser's answer back.
#pragma once

#include "files/FontSettings.h"

#include <QFont>

namespace zezi {

// The Qt font of a description. A positive Height is the cell height (ascent plus descent), a
// negative one the character height, both in pixels; 0 keeps the default size.
QFont ToQFont(const LogFontFields& fields);
// The description of the font chosen in the font chooser, which was opened on shown, the font of
// the description in use: a field whose aspect the user changed (size, face, weight, italic,
// underline, strike-out) takes it from the chosen font, every other field keeps its value as read,
// so that OK without a change gives the description in use back unchanged.
LogFontFields FromQFont(const QFont& chosen, const QFont& shown, const LogFontFields& inUse);
// The font as this system shows it: the face actually used and its size in points, so that the
// font chooser opens on the face in use rather than on a face the system does not have.
QFont ResolvedFont(const QFont& font);

} // namespace zezi
