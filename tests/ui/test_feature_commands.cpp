// The file and error-check commands connected to the real window: keys, buttons and what the user sees.
#include "UiTestWindow.h"

#include "files/FileService.h"
#include "support/FileBytes.h"
#include "ui/CScoreBox.h"
#include "ui/ControlIds.h"
#include "ui/FeatureCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace zezi {

class FeatureTest : public UiTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(UiTest::SetUp()); // no window without its folder
        ConnectFeatureCommands(*window);
    }
    std::string PathOf(const char* name) const { return folder.filePath(name).toStdString(); }
};

TEST_F(FeatureTest, ConnectedCommandsAreEnabled) {
    for (int button : {IDC_OPEN_SCORE_BUTTON, IDC_SAVE_SCORE_BUTTON, IDC_SAVE_AS_BUTTON,
                       IDC_OPEN_PROJECT_BUTTON, IDC_SAVE_PROJECT_BUTTON, IDC_ERROR_CHECK_BUTTON})
        EXPECT_TRUE(window->Control(button)->isEnabled()) << button;
    EXPECT_TRUE(window->MenuAction(ID_FILE_OPEN_SCORE)->isEnabled());
    EXPECT_TRUE(window->acceptDrops());
}

// A score file opened with Ctrl+O and saved with Ctrl+S without an edit keeps its bytes exactly,
// LF line ends and double-byte text included; the box shows the text decoded.
TEST_F(FeatureTest, OpenedScoreSavedWithoutEditKeepsItsBytes) {
    const std::string path = PathOf("tune.abc");
    const std::string bytes = "X:1\nT:\x83\x65\x83\x58\x83\x67\nK:C\nCDEF|\n";
    ASSERT_TRUE(WriteWholeFile(path, bytes));
    window->fileAnswers = {FileChoice{path, "tune.abc"}};
    QTest::keyClick(window->ScoreBox(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(window->ScoreBox()->toPlainText(), "X:1\nT:テスト\nK:C\nCDEF|\n");
    EXPECT_EQ(window->TabNameBox()->text(), "tune");
    EXPECT_EQ(window->TabCaption(0), "tune");
    EXPECT_TRUE(window->IncludeBox()->isChecked());
    EXPECT_EQ(ws().Current().History.EntryCount(), 1u);

    ASSERT_TRUE(WriteWholeFile(path, "changed on disk"));
    QTest::keyClick(window->ScoreBox(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadBytes(path), bytes);
}

// An edit changes only the bytes the user touched: a character with two codes (ED40, 8790), a
// byte that does not decode (80) and a lone LF stay as they were when the file is saved again.
TEST_F(FeatureTest, EditedScoreKeepsEveryByteTheUserDidNotTouch) {
    const std::string path = PathOf("odd.abc");
    const std::string head = "X:1\r\nT:\xED\x40\x87\x90\x80\nK:C\r\n";
    ASSERT_TRUE(WriteWholeFile(path, head + "CDEF|"));
    window->fileAnswers = {FileChoice{path, "odd.abc"}};
    QTest::keyClick(window->ScoreBox(), Qt::Key_O, Qt::ControlModifier);

    window->ScoreBox()->setFocus();
    QTest::keyClick(window->ScoreBox(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(window->ScoreBox(), "G");
    EXPECT_EQ(ws().Current().History.CurrentText(), head + "CDEF|G");
    QTest::keyClick(window->ScoreBox(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadBytes(path), head + "CDEF|G");
}

// Names, instruments, include and solo live only in the project file. Once a project was saved,
// changing them makes closing ask to save the project, before the question about unsaved tabs:
// Cancel stays, No goes on to that question, Yes saves the project (and the tab with it).
TEST_F(FeatureTest, ClosingAsksToSaveTheChangedProjectFirst) {
    const std::string project = PathOf("song.abcp");
    window->fileAnswers = {FileChoice{project, "song.abcp"}};
    window->RunCommand(ID_FILE_SAVE_PROJECT);
    ASSERT_TRUE(FileExists(project));
    EXPECT_TRUE(window->messages.empty());

    window->TabNameBox()->selectAll();
    Type(window->TabNameBox(), "Lead");
    window->answers = {ANSWER_CANCEL};
    EXPECT_FALSE(window->close());
    ASSERT_EQ(window->messages.size(), 1u);
    EXPECT_EQ(window->messages[0].text, "プロジェクトの変更を保存しますか？");
    EXPECT_EQ(window->messages[0].buttons, MsgButtons::YesNoCancel);

    Type(window->ScoreBox(), "CDE");
    window->answers = {ANSWER_NO, ANSWER_NO};
    EXPECT_FALSE(window->close());
    ASSERT_EQ(window->messages.size(), 3u);
    EXPECT_EQ(window->messages[1].text, "プロジェクトの変更を保存しますか？");
    EXPECT_EQ(window->messages[2].text,
              "編集内容が保存されていないタブがあります。終了してもよろしいですか？");

    const std::string score = PathOf("lead.abc");
    window->answers = {ANSWER_YES};
    window->fileAnswers = {FileChoice{project, "song.abcp"}, FileChoice{score, "lead.abc"}};
    EXPECT_TRUE(window->close());
    EXPECT_EQ(window->messages.size(), 4u);
    const std::string saved = ReadBytes(project);
    EXPECT_NE(saved.find("TabName=Lead\r\n"), std::string::npos);
    EXPECT_NE(saved.find("FilePath=.\\lead.abc\r\n"), std::string::npos);
}

// No closes without saving; a cancelled save dialog keeps the window open.
TEST_F(FeatureTest, ChangedProjectNotSavedOnClose) {
    const std::string project = PathOf("song.abcp");
    window->fileAnswers = {FileChoice{project, "song.abcp"}};
    window->RunCommand(ID_FILE_SAVE_PROJECT);
    const std::string before = ReadBytes(project);

    window->InstrumentList()->setCurrentRow(5);
    window->answers = {ANSWER_YES}; // and the save dialog is cancelled
    EXPECT_FALSE(window->close());
    window->answers = {ANSWER_NO};
    EXPECT_TRUE(window->close());
    ASSERT_EQ(window->messages.size(), 2u);
    EXPECT_EQ(ReadBytes(project), before);
}

// The error check selects the first faulty text in the box, mapped from its byte offsets, and
// reports through the window's message box.
TEST_F(FeatureTest, ErrorCheckSelectsTheFirstFaultInTheBox) {
    Type(window->ScoreBox(), "CDE");
    QInputMethodEvent commit;
    commit.setCommitString("ＡＢ");
    QApplication::sendEvent(window->ScoreBox(), &commit);
    QTest::keyClicks(window->ScoreBox(), "FG");
    window->TabNameBox()->setFocus();

    QTest::mouseClick(qobject_cast<QPushButton*>(window->Control(IDC_ERROR_CHECK_BUTTON)), Qt::LeftButton);
    ASSERT_EQ(window->messages.size(), 1u);
    EXPECT_EQ(window->messages[0].caption, "エラーチェック結果");
    const QString selected = window->ScoreBox()->textCursor().selectedText();
    EXPECT_FALSE(selected.isEmpty());
    EXPECT_TRUE(QString("ＡＢ").contains(selected)) << selected.toStdString();
    EXPECT_TRUE(window->ScoreBox()->hasFocus());
}

// Files dropped on the score box go to the window: two files fill the blank tabs from tab 1 on.
TEST_F(FeatureTest, FilesDroppedOnTheScoreBoxAreOpened) {
    const std::string first = PathOf("one.abc"), second = PathOf("two.abc");
    ASSERT_TRUE(WriteWholeFile(first, "X:1\r\nK:C\r\nC|"));
    ASSERT_TRUE(WriteWholeFile(second, "X:2\r\nK:G\r\nG|"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)),
                  QUrl::fromLocalFile(QString::fromStdString(second))});
    QWidget* target = window->ScoreBox()->viewport();
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);

    EXPECT_EQ(ws().Part(0).Text(), "X:1\r\nK:C\r\nC|");
    EXPECT_EQ(ws().Part(1).Text(), "X:2\r\nK:G\r\nG|");
    EXPECT_EQ(window->TabCaption(0), "one");
    EXPECT_EQ(window->TabCaption(1), "two");
    EXPECT_EQ(window->ScoreBox()->toPlainText(),
              QString::fromStdString(ws().CurrentText()).replace("\r\n", "\n"));
}

// Each file dialog starts where the user works: in the folder of the current part's file, else of
// the last project opened or saved, else in the last folder used (kept in Didu_Vavuz.ini for the
// next run), else at home; a folder that is gone is passed over. Save Project proposes the open
// project, its name in its folder.
TEST_F(FeatureTest, FileDialogsStartWhereTheUserWorks) {
    const std::string home = QFile::encodeName(QDir::homePath()).toStdString();
    const std::string scores = PathOf("scores") + "/", project = PathOf("project") + "/",
                      other = PathOf("other") + "/";
    for (const std::string& dir : {scores, project, other})
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
    ASSERT_TRUE(WriteWholeFile(scores + "a.abc", "C|"));
    ASSERT_TRUE(WriteWholeFile(other + "b.abc", "D|"));
    ASSERT_TRUE(WriteWholeFile(project + "p.abcp", "[Public]\r\nSolo=255\r\n"));

    // The folder each of the four dialogs opens in, all cancelled.
    const auto startFolders = [this] {
        std::vector<std::string> folders;
        for (int command :
             {ID_FILE_OPEN_SCORE, ID_FILE_SAVE_SCORE_AS, ID_FILE_OPEN_PROJECT, ID_FILE_SAVE_PROJECT}) {
            window->fileRequests.clear();
            window->RunCommand(command);
            folders.push_back(window->fileRequests.empty() ? "(none)" : window->fileRequests[0].startFolder);
        }
        return folders;
    };
    const auto all = [](const std::string& start) { return std::vector<std::string>(4, start); };
    const auto open = [this](int command, const std::string& path) {
        window->fileAnswers = {
            FileChoice{path, QFileInfo(QString::fromStdString(path)).fileName().toStdString()}};
        ASSERT_EQ(window->RunCommand(command), 1);
    };

    EXPECT_EQ(startFolders(), all(home));
    open(ID_FILE_OPEN_SCORE, scores + "a.abc");
    EXPECT_EQ(startFolders(), all(scores));
    SwitchToTab(1);
    EXPECT_EQ(startFolders(), all(scores)); // the last folder used

    open(ID_FILE_OPEN_PROJECT, project + "p.abcp"); // every tab blank, tab 1 shown
    open(ID_FILE_OPEN_SCORE, other + "b.abc");
    EXPECT_EQ(startFolders(), (std::vector<std::string>{other, other, other, project}));
    SwitchToTab(2);
    EXPECT_EQ(startFolders(), all(project)); // the project's folder before the last folder used
    window->RunCommand(ID_FILE_SAVE_PROJECT);
    EXPECT_EQ(window->fileRequests.back().initialName, "p.abcp");

    window.reset();
    window = OpenWindow();
    ConnectFeatureCommands(*window);
    EXPECT_EQ(startFolders(), all(other)); // kept from the last run
    ASSERT_TRUE(QDir(QString::fromStdString(other)).removeRecursively());
    EXPECT_EQ(startFolders(), all(home));
}

// The toolkit's dialog opens in the folder asked for, not in the one it visited last, with the
// proposed name filled in.
TEST_F(FeatureTest, TheToolkitsDialogOpensInTheStartFolder) {
    const std::string first = PathOf("first"), second = PathOf("second");
    for (const std::string& dir : {first, second})
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
    window->realFileDialog = true;
    QStringList shown;
    const auto answer = [&shown] {
        QTimer::singleShot(0, [&shown] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown << dialog->directory().absolutePath() << dialog->selectedFiles().value(0);
            dialog->reject();
        });
    };
    for (const std::string& dir : {first, second}) {
        FileDialogRequest request;
        request.save = true;
        request.initialName = "song.abcp";
        request.startFolder = dir;
        answer();
        EXPECT_FALSE(window->FileDialog(request));
    }
    EXPECT_EQ(shown.join(" | ").toStdString(),
              first + " | " + first + "/song.abcp | " + second + " | " + second + "/song.abcp");
}

// The title is "zezi", names the project once one is opened or saved, and marks it with "*" while
// a tab's name, instrument, include box or file, or the solo part, differ from the project file.
TEST_F(FeatureTest, TitleNamesTheOpenProjectAndMarksItsChanges) {
    EXPECT_EQ(window->windowTitle(), "zezi");
    const std::string opened = PathOf("band.abcp"), saved = PathOf("band2.abcp");
    ASSERT_TRUE(WriteWholeFile(opened, "[Public]\r\nSolo=255\r\n"));
    window->fileAnswers = {FileChoice{opened, "band.abcp"}};
    window->RunCommand(ID_FILE_OPEN_PROJECT);
    EXPECT_EQ(window->windowTitle(), "band.abcp - zezi");

    const QString name = window->TabNameBox()->text();
    Type(window->TabNameBox(), "x");
    EXPECT_EQ(window->windowTitle(), "*band.abcp - zezi");
    QTest::keyClick(window->TabNameBox(), Qt::Key_Backspace); // back as the file has it
    EXPECT_EQ(window->TabNameBox()->text(), name);
    EXPECT_EQ(window->windowTitle(), "band.abcp - zezi");
    for (QCheckBox* box : {window->IncludeBox(), window->SoloBox()}) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_EQ(window->windowTitle(), "*band.abcp - zezi");
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_EQ(window->windowTitle(), "band.abcp - zezi");
    }
    Type(window->ScoreBox(), "C"); // a blank part is included by its first text
    EXPECT_EQ(window->windowTitle(), "*band.abcp - zezi");

    window->fileAnswers = {FileChoice{saved, "band2.abcp"}}; // the typed text's own file: cancelled
    window->RunCommand(ID_FILE_SAVE_PROJECT);
    EXPECT_EQ(window->windowTitle(), "band2.abcp - zezi");
    window->RunCommand(ID_FILE_OPEN_PROJECT); // cancelled: the title stays
    EXPECT_EQ(window->windowTitle(), "band2.abcp - zezi");
}

// A folder whose name CP932 cannot hold is the last folder used for this run only: the settings
// file keeps the one stored before, which a later run starts in.
TEST_F(FeatureTest, AFolderCp932CannotNameIsKeptForThisRunOnly) {
    const std::string kept = PathOf("kept") + "/", foreign = PathOf("Müller") + "/";
    for (const std::string& dir : {kept, foreign})
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
    ASSERT_TRUE(WriteWholeFile(kept + "a.abc", "C|"));
    ASSERT_TRUE(WriteWholeFile(foreign + "b.abc", "D|"));
    for (const std::string& file : {kept + "a.abc", foreign + "b.abc"}) {
        window->fileAnswers = {FileChoice{file, "x.abc"}};
        window->RunCommand(ID_FILE_OPEN_SCORE);
        SwitchToTab(window->SelectedTab() + 1);
    }
    window->RunCommand(ID_FILE_OPEN_SCORE);
    EXPECT_EQ(window->fileRequests.back().startFolder, foreign);

    window.reset();
    window = OpenWindow();
    ConnectFeatureCommands(*window);
    window->RunCommand(ID_FILE_OPEN_SCORE);
    EXPECT_EQ(window->fileRequests.back().startFolder, kept);
}

} // namespace zezi
