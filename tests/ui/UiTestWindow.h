// A test window: the real main window on the offscreen platform, whose modal dialogs the test answers.
#pragma once

#include "ui/CDiduVavuzDlg.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zezi {

// One application for the whole test program, on the offscreen platform unless told otherwise.
inline QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The main window with its message boxes, font chooser and modal dialogs answered from queues.
class TestWindow : public CDiduVavuzDlg {
public:
    using CDiduVavuzDlg::CDiduVavuzDlg;

    struct Shown {
        std::string text;
        std::string caption;
        MsgIcon icon;
        MsgButtons buttons;
    };
    std::deque<int> answers; // ANSWER_YES / ANSWER_NO; Yes (or OK) when empty
    std::vector<Shown> messages;
    std::deque<std::optional<QFont>> fontAnswers; // cancelled when empty
    std::vector<QFont> fontRequests;              // the font each chooser opened with
    std::vector<QString> dialogTitles;

    int MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                   MsgButtons buttons) override {
        messages.push_back({text, caption, icon, buttons});
        if (answers.empty())
            return buttons == MsgButtons::Ok ? ANSWER_OK : ANSWER_YES;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<std::optional<FileChoice>> fileAnswers; // cancelled when empty
    std::vector<FileDialogRequest> fileRequests;
    bool realFileDialog = false; // the toolkit's own dialog, for a test that answers it
    std::optional<FileChoice> RunFileDialog(const FileDialogRequest& request) override {
        fileRequests.push_back(request);
        if (realFileDialog)
            return CDiduVavuzDlg::RunFileDialog(request);
        if (fileAnswers.empty())
            return std::nullopt;
        auto answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }
    bool realFontChooser = false; // the toolkit's own chooser, for a test that answers it
    std::optional<FontChoice> ChooseFont(const QFont& initial) override {
        fontRequests.push_back(initial);
        if (realFontChooser)
            return CDiduVavuzDlg::ChooseFont(initial);
        if (fontAnswers.empty())
            return std::nullopt;
        auto answer = fontAnswers.front();
        fontAnswers.pop_front();
        if (!answer)
            return std::nullopt;
        return FontChoice{initial, *answer};
    }
    int RunModalDialog(QDialog& dialog) override {
        dialogTitles.push_back(dialog.windowTitle());
        return QDialog::Accepted;
    }
};

// A shown, active main window with its settings file in a fresh folder.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(folder.isValid());
        settingsFile = folder.filePath("Didu_Vavuz.ini").toStdString();
        window = OpenWindow();
    }
    void TearDown() override { window.reset(); }

    std::unique_ptr<TestWindow> OpenWindow() {
        auto w = std::make_unique<TestWindow>(settingsFile);
        w->OnInitDialog();
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    CPartWorkspace& ws() { return window->Workspace(); }
    // A tab click as the tab strip reports it.
    void SwitchToTab(int index) { window->TabStrip()->setCurrentIndex(index); }
    void Type(QWidget* control, const QString& text) {
        control->setFocus();
        QTest::keyClicks(control, text);
    }

    QTemporaryDir folder;
    std::string settingsFile;
    std::unique_ptr<TestWindow> window;
};

} // namespace zezi
