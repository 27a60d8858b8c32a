// A roll scene, its layout and the view's scroll position in; the piano roll painted out.
#pragma once

#include "output/PianoRollLayout.h"

#include <QColor>

class QPainter;

namespace zezi {

// The colour of a part, the same in the roll and in its legend.
QColor PartColour(int part);

// Paints the whole view: rows, time marks, the visible notes of every written part (the current
// part on top and stronger), the playback cursor at cursorMs, the time strip and the keyboard.
void PaintPianoRoll(QPainter& painter, const RollScene& scene, const RollLayout& layout,
                    const RollViewport& view, double cursorMs);

} // namespace zezi
