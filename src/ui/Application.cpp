// The process's arguments in; the desktop program run until its window closes, and its exit code, out.
#include "ui/Application.h"

#include "files/Paths.h"
#include "ui/CDiduVavuzDlg.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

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

} // namespace

int RunZezi(int argc, char** argv, const std::function<void(CDiduVavuzDlg&)>& connect) {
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
    if (connect)
        connect(window);
    window.show();
    return app.exec();
}
