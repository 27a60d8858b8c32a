// The process's arguments in; the desktop program run until its window closes, and its exit code, out.
#include "ui/Application.h"

#include "ZeziVersion.h"
#include "files/Paths.h"
#include "files/SettingsLocation.h"
#include "ui/CDiduVavuzDlg.h"
#include "ui/CommandLine.h"
#include "ui/FeatureCommands.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace zezi {

std::string SettingsFilePath() {
    return LocateSettingsFile(GetWorkingDirectory(), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

namespace {

// Prints the version or the help; false when the request is for the window.
bool AnswerWithoutWindow(const StartRequest& request) {
    if (request.action == StartRequest::Action::PrintVersion)
        std::printf("%s\n", ZeziVersionText().c_str());
    else if (request.action == StartRequest::Action::PrintHelp)
        std::fputs(ZeziHelpText().c_str(), stdout);
    else
        return false;
    return true;
}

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
    if (AnswerWithoutWindow(ParseStartArguments({argv + 1, argv + argc})))
        return 0;
    if (!HasGraphicalSession()) {
        std::fputs("zezi is a desktop program and needs a graphical session (no DISPLAY is set).\n"
                   "Start it from a desktop, or under a virtual display:\n"
                   "  Xvfb :99 & DISPLAY=:99 zezi\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zezi"));
    QApplication::setApplicationVersion(QString::fromLatin1(kZeziVersion));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kZeziAppId));
    // Qt has taken its own options (-platform, -style, ...) out of argv; the rest are ours.
    const StartRequest request = ParseStartArguments({argv + 1, argv + argc});
    if (AnswerWithoutWindow(request))
        return 0;
    if (request.action == StartRequest::Action::Refuse) {
        std::fprintf(stderr, "zezi: %s (%s)\n", request.problem.c_str(), ZeziUsageLine().c_str());
        return 2;
    }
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
    // Opened from the event loop, with the window up, as a drop would be.
    QTimer::singleShot(0, &window, [&window, &request] { OpenStartFiles(window, request); });
    return app.exec();
}

} // namespace zezi
