// The open project's file name in; the main window's title out.
#include "ui/WindowTitle.h"

namespace zezi {

QString MainWindowTitle(const std::string& projectFileName, bool projectDiffers) {
    const QString program = QStringLiteral("zezi");
    if (projectFileName.empty())
        return program;
    const QString mark = projectDiffers ? QStringLiteral("*") : QString();
    return mark + QString::fromStdString(projectFileName) + QStringLiteral(" - ") + program;
}

} // namespace zezi
