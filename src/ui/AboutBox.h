// The application icon in; the about box, ready to run modally, out.
#pragma once

#include <QDialog>
#include <QIcon>

#include <memory>

namespace zezi {

// The version dialog: the icon, the program's name and version, one line about it, and OK.
std::unique_ptr<QDialog> CreateAboutBox(QWidget* parent, const QIcon& icon);

} // namespace zezi
