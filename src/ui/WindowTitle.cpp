// The open project's file name in; the main window's title out.
#include "ui/WindowTitle.h"

QString MainWindowTitle(const std::string& projectFileName) {
    const QString program = QStringLiteral("zezi");
    if (projectFileName.empty())
        return program;
    return QString::fromStdString(projectFileName) + QStringLiteral(" - ") + program;
}
