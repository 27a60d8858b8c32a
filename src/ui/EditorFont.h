// A font description of the settings file in; the score box's Qt font out, and the chooser's answer back.
#pragma once

#include "files/FontSettings.h"

#include <QFont>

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
