// The control template and the dialog units in; the window's controls, created and placed, out.
#pragma once

#include "ui/DialogTemplate.h"

#include <map>
#include <vector>

class QWidget;

namespace zezi {

// Creates every control of the template as a child of client, at its place, in template order
// (which is also the focus order). Returns the controls that have an id, by id.
std::map<int, QWidget*> CreateDialogControls(QWidget* client, const DialogUnits& units);

// The template's texts are 8 units tall, the line of a face with short ascenders and narrow kana;
// a CJK face needs more. Labels grow to their text about their middle line, check boxes take the
// width of their box and text and a line's height. A push button that a text now reaches moves its
// left edge past it; a slider above one moves its bottom edge up while it keeps its own height.
void FitTextControls(const std::vector<QWidget*>& controls);

} // namespace zezi
