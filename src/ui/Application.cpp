// The process's arguments in; the desktop program run until its window closes, and its exit code, out.
#include "ui/Application.h"

#include "files/Paths.h"
#include "ui/CDiduVavuzDlg.h"
#include "ui/FeatureCommands.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <cstdio>
#include <new>

std::string SettingsFilePath() {
    std::string folder = GetWorkingDirectory();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + "Didu_Vavuz.ini";
}

namespace {

// Qt's own texts (the standard buttons "はい", "いいえ", the file and font dialogs) in Japanese,
// to match the program's messages.
void InstallJapaneseTranslation(QApplication& app, QTranslator& translator) {
    if (translator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&translator);
}

// Without a display the toolkit would abort with an error about platform plugins; say instead
// what the program needs. A platform chosen explicitly (such as offscreen) is left to Qt.
bool HasGraphicalSession() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int RunZezi(int argc, char** argv, const std::function<void(CDiduVavuzDlg&)>& connect) {
    if (!HasGraphicalSession()) {
        std::fputs("zezi is a desktop program and needs a graphical session (no DISPLAY is set).\n"
                   "Start it from a desktop session, or under a virtual display:\n"
                   "  Xvfb :99 & DISPLAY=:99 zezi\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zezi"));
    QTranslator translator;
    InstallJapaneseTranslation(app, translator);

    std::string settingsFile;
    try {
        settingsFile = SettingsFilePath();
    } catch (const std::bad_alloc&) {
        QMessageBox::critical(nullptr, QStringLiteral("zezi"), QStringLiteral("メモリ不足エラーです。"));
        return 0;
    }

    CDiduVavuzDlg window(settingsFile);
    window.OnInitDialog();
    ConnectFeatureCommands(window);
    if (connect)
        connect(window);
    window.show();
    return app.exec();
}
