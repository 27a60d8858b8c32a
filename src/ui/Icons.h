// An icon number in; the painted icon of our own design out.
#pragma once

#include <QIcon>

class QPainter;

namespace zezi {

// The icons of the window and its buttons (IDI_* numbers); an empty icon for any other number.
QIcon LoadAppIcon(int iconId);

// Draws the icon into the square (0, 0, size, size) of the painter: for the window's pixmaps and
// for the icon files that desktops show.
void DrawIcon(QPainter& painter, int iconId, double size);

} // namespace zezi
