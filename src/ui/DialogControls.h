// The control template and the dialog units in; the window's controls, created and placed, out.
#pragma once

#include "ui/DialogTemplate.h"

#include <map>

class QWidget;

// Creates every control of the template as a child of client, at its place, in template order
// (which is also the focus order). Returns the controls that have an id, by id.
std::map<int, QWidget*> CreateDialogControls(QWidget* client, const DialogUnits& units);
