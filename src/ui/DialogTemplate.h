// The main window's control template in dialog units in; control rectangles in pixels out.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

#include <span>

namespace zezi {

enum class ControlKind {
    IconButton,
    PushButton,
    Label,
    LineEdit,     // single-line edit
    ReadOnlyEdit, // single-line edit, read-only
    ListBox,
    Slider,
    TabStrip,
    CheckBox,
    ScoreEdit, // multi-line edit that keeps Enter, word wrap, vertical scroll bar
};

struct ControlTemplate {
    int id; // 0 for the labels, which are never bound
    ControlKind kind;
    int x, y, width, height; // dialog units
    const char* text;        // UTF-8; empty when the control's text comes from elsewhere
};

// Client area of the window in dialog units.
inline constexpr int kDialogClientWidth = 318;
inline constexpr int kDialogClientHeight = 353;

// The controls in creation order, which is also the keyboard focus order.
std::span<const ControlTemplate> MainDialogTemplate();

// The font the dialog's controls use, and from whose metrics dialog units are measured.
QFont DialogFont();

// Dialog base units of a font: the average width of the Latin letters (at least two thirds of a
// full-width character) and the font's pixel height, as classic dialog units take it (not the line
// spacing, which the CJK faces make half as tall again); four horizontal and eight vertical dialog
// units are one base unit.
struct DialogUnits {
    int baseX = 8;
    int baseY = 16;

    static DialogUnits FromFont(const QFont& font);
    int ToPixelsX(int units) const { return (units * baseX + 2) / 4; }
    int ToPixelsY(int units) const { return (units * baseY + 4) / 8; }
    QRect ToPixels(const ControlTemplate& control) const;
    QSize ClientSize() const;
};

} // namespace zezi
