// The open project's file name in; the main window's title out.
#pragma once

#include <QString>

#include <string>

namespace zezi {

// "zezi" without a project; "NAME.abcp - zezi" with one, "*NAME.abcp - zezi" while the names,
// instruments, include, solo or score files differ from what the project file holds.
QString MainWindowTitle(const std::string& projectFileName, bool projectDiffers);

} // namespace zezi
