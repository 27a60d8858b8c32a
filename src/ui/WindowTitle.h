// The open project's file name in; the main window's title out.
#pragma once

#include <QString>

#include <string>

// "zezi" without a project; "NAME.abcp - zezi" with one.
QString MainWindowTitle(const std::string& projectFileName);
