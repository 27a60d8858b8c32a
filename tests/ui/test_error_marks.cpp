// Error marks in the offscreen window: typed and loaded texts in; underlines, tooltips, list rows, F8 and the
// caret's place checked.
#include "UiTestWindow.h"

#include "engine/ConvResult.h"
#include "engine/Instruments.h"
#include "support/Eventually.h"
#include "support/FileBytes.h"
#include "ui/CErrorListPanel.h"
#include "ui/CScoreBox.h"
#include "ui/ControlIds.h"

#include <QAction>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QToolTip>

namespace zezi {

namespace {

const QString kNoteError = QString::fromUtf8(kConvMessages[2].message);

// The ranges the score box underlines, in order.
std::vector<TextSelection> MarkRanges(const CScoreBox& box) {
    std::vector<TextSelection> ranges;
    for (int i = 0; i < box.MarkCount(); ++i)
        ranges.push_back(box.MarkRange(i));
    return ranges;
}

class ErrorMarksTest : public UiTest {
protected:
    CScoreBox* box() { return window->ScoreBox(); }
    QListView* list() { return window->ErrorList()->List(); }
    int RowCount() { return list()->model()->rowCount(); }
    QString RowText(int row) { return list()->model()->index(row, 0).data().toString(); }
    void ClickRow(int row) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualRect(list()->model()->index(row, 0)).center());
    }
    QString CountText() { return window->ErrorList()->CountLabel()->text(); }

    // Runs the event loop until the box shows that many marks (the list that count text); a
    // failure naming what it shows when it does not.
    ::testing::AssertionResult WaitForMarks(int marks) {
        return EventuallyEquals([&] { return box()->MarkCount(); }, marks);
    }
    ::testing::AssertionResult WaitForCount(const QString& text) {
        return EventuallyEquals([&] { return CountText().toStdString(); }, text.toStdString());
    }
    // Shows a text as opening a file does.
    void Load(const std::string& cp932) {
        ws().ApplyLoadedText(cp932);
        window->ShowCurrentPart();
    }
    void Select(int start, int end) { box()->SetSelection(start, end); }
};

// A fault typed into the box is underlined a moment later, red and wavy, and listed with its
// place; fixing it clears both. Playback's converter is never run for the marks.
TEST_F(ErrorMarksTest, TypingAFaultMarksAndListsIt) {
    EXPECT_EQ(CountText(), "エラーはありません");
    Type(box(), "C D");
    QTest::keyClick(box(), Qt::Key_Return);
    Type(box(), "E H");
    ASSERT_TRUE(WaitForMarks(1));
    EXPECT_EQ(MarkRanges(*box()), (std::vector<TextSelection>{{6, 7}}));
    const QList<QTextEdit::ExtraSelection> shown = box()->extraSelections();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].format.underlineStyle(), QTextCharFormat::WaveUnderline);
    EXPECT_EQ(shown[0].format.underlineColor(), QColor(Qt::red));
    EXPECT_EQ(CountText(), "エラー 1 件");
    ASSERT_EQ(RowCount(), 1);
    EXPECT_EQ(RowText(0), "行 2, 列 3: " + kNoteError);
    EXPECT_EQ(window->CursorPositionLabel()->text(), "行 2, 列 4");
    EXPECT_TRUE(ws().Current().Converter().Errors().Empty());
    EXPECT_EQ(ws().Current().NeedsConversion, 1);

    QTest::keyClick(box(), Qt::Key_Backspace);
    ASSERT_TRUE(WaitForCount("エラーはありません"));
    EXPECT_EQ(box()->MarkCount(), 0);
    EXPECT_EQ(RowCount(), 0);
}

// Undo and a new instrument (the tone rule depends on it) check the part again.
TEST_F(ErrorMarksTest, UndoAndInstrumentChangesCheckAgain) {
    Type(box(), "<C:1>");
    ASSERT_TRUE(WaitForMarks(1)); // tones exist only for the game's own instruments
    window->InstrumentList()->setCurrentRow(IndexOfInstrumentValue(300));
    ASSERT_TRUE(WaitForMarks(0));
    EXPECT_EQ(CountText(), "エラーはありません");
    Type(box(), "H");
    ASSERT_TRUE(WaitForMarks(1));
    QTest::keyClick(box(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(WaitForCount("エラーはありません"));
    EXPECT_EQ(box()->MarkCount(), 0);
}

// Spans are byte offsets of the CP932 text; the marks sit on the box's characters. An empty span
// marks one character. Flags without a span are a last row without a place and no mark.
TEST_F(ErrorMarksTest, MarksSitOnTheBoxCharactersAndSpanlessFlagsAreRows) {
    Load("C\r\n\x82\xA0 H <X:1>");
    ASSERT_TRUE(WaitForMarks(3)); // あ is one character, CR LF one line break
    EXPECT_EQ(MarkRanges(*box()), (std::vector<TextSelection>{{2, 3}, {4, 5}, {7, 10}}));
    EXPECT_EQ(RowText(2), "行 2, 列 6: " + QString::fromUtf8(kConvMessages[1].message));

    std::string cut = "<Q:32><L:1>";
    for (int i = 0; i < 30; ++i)
        cut += "C16 ";
    Load(cut);
    ASSERT_TRUE(WaitForCount("エラー 1 件"));
    EXPECT_EQ(box()->MarkCount(), 0);
    EXPECT_EQ(RowText(0), QString::fromUtf8(kConvMessages[13].message));
    Select(3, 3);
    ClickRow(0);
    EXPECT_EQ((box()->Selection()), (TextSelection{3, 3}));
}

// Hovering a mark shows its messages as the error check lists them, with the header hint;
// text without a mark shows none.
TEST_F(ErrorMarksTest, HoveringAMarkShowsItsMessages) {
    Load("C\r\nT:X");
    ASSERT_TRUE(WaitForMarks(1));
    const auto hover = [&](int position) {
        QTextCursor at(box()->document());
        at.setPosition(position);
        const QPoint point = box()->cursorRect(at).center() + QPoint(2, 0);
        QHelpEvent help(QEvent::ToolTip, point, box()->viewport()->mapToGlobal(point));
        QApplication::sendEvent(box()->viewport(), &help);
    };
    hover(2);
    ASSERT_TRUE(Eventually([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), "・" + kNoteError + "\n%T:X のようにコメントとして書いてください");
    hover(0);
    EXPECT_TRUE(Eventually([] { return !QToolTip::isVisible(); }));
}

// A click on a row selects its span in the box, gives the box the focus and keeps it in view.
TEST_F(ErrorMarksTest, ClickingARowSelectsItsSpan) {
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "CDEF\r\n";
    Load("H\r\n" + text + "C H");
    ASSERT_TRUE(WaitForMarks(2));
    ASSERT_EQ(RowCount(), 2);
    ClickRow(1);
    EXPECT_EQ((box()->Selection()), (TextSelection{2 + 5 * 60 + 2, 2 + 5 * 60 + 3}));
    EXPECT_TRUE(box()->hasFocus());
    const QRect caret = box()->cursorRect();
    EXPECT_TRUE(box()->viewport()->rect().contains(caret.center()));
    EXPECT_EQ(window->CursorPositionLabel()->text(), "行 62, 列 4");
}

// F8 goes to the next mark after the caret and Shift+F8 to the previous one, wrapping round at
// either end; the Edit menu shows both keys.
TEST_F(ErrorMarksTest, F8AndShiftF8WrapRound) {
    EXPECT_EQ(window->MenuAction(ID_EDIT_NEXT_ERROR)->text(), "次のエラー(&N)\tF8");
    EXPECT_EQ(window->MenuAction(ID_EDIT_PREVIOUS_ERROR)->text(), "前のエラー(&B)\tShift+F8");
    Load("H C H\r\nC H");
    ASSERT_TRUE(WaitForMarks(3));
    const std::vector<TextSelection> marks = MarkRanges(*box());
    box()->setFocus();
    Select(3, 3);
    QTest::keyClick(box(), Qt::Key_F8);
    EXPECT_EQ(box()->Selection(), marks[1]);
    EXPECT_EQ(list()->currentIndex().row(), 1); // the list follows
    QTest::keyClick(box(), Qt::Key_F8);
    EXPECT_EQ(box()->Selection(), marks[2]);
    QTest::keyClick(box(), Qt::Key_F8);
    EXPECT_EQ(box()->Selection(), marks[0]); // past the last: the first
    QTest::keyClick(box(), Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(box()->Selection(), marks[2]); // before the first: the last
    QTest::keyClick(window->TabNameBox(), Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(box()->Selection(), marks[1]);
    Select(1, 1);
    window->MenuAction(ID_EDIT_PREVIOUS_ERROR)->trigger();
    EXPECT_EQ(box()->Selection(), marks[0]);
}

// The menu item hides and shows the list; its state is kept in the settings file (its folder
// made on the first write) and the next window starts with it.
TEST_F(ErrorMarksTest, TheListsStateIsKeptInTheSettingsFile) {
    window.reset();
    settingsFile = folder.filePath("config/zezi/Didu_Vavuz.ini").toStdString();
    window = OpenWindow();
    QAction* item = window->MenuAction(ID_VIEW_ERROR_LIST);
    EXPECT_EQ(item->text(), "エラー一覧(&L)");
    ASSERT_TRUE(item->isChecked());
    const QRect withList = box()->geometry();
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(window->ErrorList()->isVisible());
    EXPECT_GT(box()->geometry().height(), withList.height());
    EXPECT_EQ(ReadBytes(settingsFile), "[View]\r\nErrorList=0\r\n");

    window = OpenWindow();
    EXPECT_FALSE(window->MenuAction(ID_VIEW_ERROR_LIST)->isChecked());
    EXPECT_FALSE(window->ErrorList()->isVisible());
    window->RunCommand(ID_VIEW_ERROR_LIST);
    EXPECT_TRUE(window->ErrorList()->isVisible());
    EXPECT_EQ(window->ScoreBox()->geometry(), withList);
    EXPECT_EQ(ReadBytes(settingsFile), "[View]\r\nErrorList=1\r\n");
}

} // namespace

} // namespace zezi
