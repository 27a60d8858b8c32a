// Typing, undo and redo, the accelerators, the editing commands, the tab-name, include and solo boxes.
#include "UiTestWindow.h"

#include "ui/CScoreBox.h"
#include "ui/ControlIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextCursor>

#include <functional>

namespace zezi {

namespace {

// A click on a check box's indicator, as the user makes it.
void Click(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

} // namespace

TEST_F(UiTest, TypingIntoABlankTabRecordsEachKeyAndIncludesThePart) {
    Type(window->ScoreBox(), "abc");
    const CPartRecord& part = ws().Current();
    ASSERT_EQ(part.History.EntryCount(), 4u);
    EXPECT_EQ(part.History.EntryText(1), "a");
    EXPECT_EQ(part.History.EntryText(3), "abc");
    EXPECT_EQ((part.History.Entry(3).Selection), (TextSelection{3, 3}));
    EXPECT_TRUE(window->IncludeBox()->isChecked());
    EXPECT_EQ(part.Session, 1);
    EXPECT_EQ(part.Modified, 1);
    EXPECT_EQ(part.NeedsConversion, 1);
    EXPECT_EQ(window->TabCaption(0), "*パート #1");
    EXPECT_TRUE(window->MenuAction(ID_EDIT_UNDO)->isEnabled());
    EXPECT_FALSE(window->MenuAction(ID_EDIT_REDO)->isEnabled());
}

// Undo back to the empty text removes the "*", greys undo and leaves redo on; the part is no
// longer blank, so typing again leaves the include box alone.
TEST_F(UiTest, UndoToTheStartUnmarksThePartButItStaysNonBlank) {
    Type(window->ScoreBox(), "abc");
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(window->ScoreBox(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(window->ScoreBox()->toPlainText().isEmpty());
    EXPECT_EQ(window->TabCaption(0), "パート #1");
    EXPECT_EQ(ws().Current().Modified, 0);
    EXPECT_FALSE(window->MenuAction(ID_EDIT_UNDO)->isEnabled());
    EXPECT_TRUE(window->MenuAction(ID_EDIT_REDO)->isEnabled());
    EXPECT_EQ(ws().Current().History.EntryCount(), 4u); // undo records nothing

    Click(window->IncludeBox());
    EXPECT_EQ(ws().Current().Session, 0);
    Type(window->ScoreBox(), "d");
    EXPECT_FALSE(window->IncludeBox()->isChecked());
    EXPECT_EQ(ws().Current().Session, 0);
}

// Ctrl+Z, Ctrl+Y and Ctrl+A reach the score box and its history even from the tab-name box.
TEST_F(UiTest, AcceleratorsActOnTheScoreBoxWhateverHasTheFocus) {
    Type(window->ScoreBox(), "ab");
    window->TabNameBox()->setFocus();
    QTest::keyClick(window->TabNameBox(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->ScoreBox()->toPlainText(), "a");
    EXPECT_EQ(window->TabNameBox()->text(), "パート #1");
    QTest::keyClick(window->TabNameBox(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(window->ScoreBox()->toPlainText(), "ab");
    EXPECT_FALSE(window->MenuAction(ID_EDIT_REDO)->isEnabled());
    QTest::keyClick(window->TabNameBox(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ((window->ScoreBox()->Selection()), (TextSelection{0, 2}));
    EXPECT_FALSE(window->TabNameBox()->hasSelectedText());
}

// Ctrl+X is the focused box's own key; the menu item cuts in the score box.
TEST_F(UiTest, CutKeyStaysWithTheFocusedBoxWhileTheMenuItemCutsTheScore) {
    Type(window->ScoreBox(), "xyz");
    window->ScoreBox()->SetSelection(0, 2);
    window->TabNameBox()->setFocus();
    window->TabNameBox()->selectAll();
    QTest::keyClick(window->TabNameBox(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(window->TabNameBox()->text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "パート #1");
    EXPECT_EQ(window->ScoreBox()->toPlainText(), "xyz");

    window->MenuAction(ID_EDIT_CUT)->trigger();
    EXPECT_EQ(window->ScoreBox()->toPlainText(), "z");
    EXPECT_EQ(QApplication::clipboard()->text(), "xy");
    EXPECT_EQ(ws().Current().History.CurrentText(), "z");
}

// Paste and delete from the menu are edits like typing; select all on an empty box is harmless.
TEST_F(UiTest, PasteAndDeleteCommandsAreRecordedAsEdits) {
    window->MenuAction(ID_EDIT_SELECT_ALL)->trigger();
    EXPECT_EQ((window->ScoreBox()->Selection()), (TextSelection{0, 0}));
    QApplication::clipboard()->setText("CDEF");
    window->MenuAction(ID_EDIT_PASTE)->trigger();
    EXPECT_EQ(ws().Current().History.CurrentText(), "CDEF");
    EXPECT_TRUE(window->IncludeBox()->isChecked());
    window->ScoreBox()->SetSelection(1, 3);
    window->MenuAction(ID_EDIT_DELETE)->trigger();
    EXPECT_EQ(ws().Current().History.CurrentText(), "CF");
    EXPECT_EQ(ws().Current().History.EntryCount(), 3u);
}

// Lines typed in the box are kept with CR LF ends; text the program puts in is never an edit.
TEST_F(UiTest, TextFromTheBoxHasCrLfAndSystemTextIsNotRecorded) {
    Type(window->ScoreBox(), "A");
    QTest::keyClick(window->ScoreBox(), Qt::Key_Return);
    // Japanese text arrives from the input method as a committed string.
    QInputMethodEvent commit;
    commit.setCommitString("ア");
    QApplication::sendEvent(window->ScoreBox(), &commit);
    EXPECT_EQ(ws().Current().History.CurrentText(), "A\r\n\x83\x41");

    SwitchToTab(1);
    ws().ApplyLoadedText("X:1\nK:C\n");
    window->ShowCurrentPart();
    window->SetScoreBoxText("ignored");
    EXPECT_EQ(ws().Current().History.EntryCount(), 1u);
    EXPECT_EQ(ws().Current().History.CurrentText(), "X:1\nK:C\n");
    EXPECT_EQ(ws().Current().Modified, 0);
    EXPECT_EQ(window->TabCaption(1), "パート #2");
}

// Each change is applied to the part's bytes where it happened: typing, deleting across a double-
// byte character, pasting lines and cutting leave every other byte as loaded (ED40 and 8790 have
// second codes, 80 does not decode, the LF stands alone), and a change of formats only is no edit.
TEST_F(UiTest, EditsChangeOnlyTheBytesTheyTouch) {
    ws().ApplyLoadedText("A\xED\x40"
                         "B\x87\x90\x80\nC");
    window->ShowCurrentPart();
    CScoreBox* box = window->ScoreBox();
    box->setFocus();
    struct Step {
        const char* name;
        std::function<void()> act;
        std::string text;
    };
    const Step steps[] = {
        {"type after the first A",
         [&] {
             box->SetSelection(1, 1);
             QTest::keyClicks(box, "x");
         },
         "Ax\xED\x40"
         "B\x87\x90\x80\nC"},
        {"delete the B",
         [&] {
             box->SetSelection(4, 4);
             QTest::keyClick(box, Qt::Key_Backspace);
         },
         "Ax\xED\x40\x87\x90\x80\nC"},
        {"paste two lines before the C",
         [&] {
             QApplication::clipboard()->setText("y\nあ");
             box->SetSelection(6, 6);
             box->paste();
         },
         "Ax\xED\x40\x87\x90\x80\ny\r\n\x82\xa0"
         "C"},
        {"cut x and the character after it",
         [&] {
             box->SetSelection(1, 3);
             box->cut();
         },
         "A\x87\x90\x80\ny\r\n\x82\xa0"
         "C"},
        {"bold everything",
         [&] {
             QTextCursor all(box->document());
             all.select(QTextCursor::Document);
             QTextCharFormat bold;
             bold.setFontWeight(QFont::Bold);
             all.mergeCharFormat(bold);
         },
         "A\x87\x90\x80\ny\r\n\x82\xa0"
         "C"},
    };
    std::size_t entries = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(ws().Current().History.CurrentText(), step.text);
        EXPECT_EQ(box->ScoreText(), step.text);
        if (std::string(step.name) != "bold everything")
            ++entries;
        EXPECT_EQ(ws().Current().History.EntryCount(), entries);
    }
}

// Selecting by byte offsets of the CP932 text lands on the same characters in the box.
TEST_F(UiTest, SelectScoreBytesMapsByteOffsetsOntoTheBox) {
    ws().ApplyLoadedText("\x82\xa0\x82\xa2\r\nABC"); // "あい", CR LF, "ABC"
    window->ShowCurrentPart();
    window->SelectScoreBytes(6, 8);
    EXPECT_EQ(window->ScoreBox()->textCursor().selectedText(), "AB");
    EXPECT_TRUE(window->ScoreBox()->hasFocus());
}

TEST_F(UiTest, TabNameBoxRenamesTheTabAtOnceAndKeepsTheMark) {
    Type(window->ScoreBox(), "a");
    window->TabNameBox()->selectAll();
    Type(window->TabNameBox(), "Lead");
    EXPECT_EQ(window->TabCaption(0), "*Lead");
    EXPECT_EQ(ws().Part(0).TabName, "Lead");

    SwitchToTab(1);
    EXPECT_EQ(window->TabNameBox()->text(), "パート #2");
    SwitchToTab(0);
    EXPECT_EQ(window->TabNameBox()->text(), "Lead");
    EXPECT_EQ(window->TabCaption(0), "*Lead");
    EXPECT_EQ(window->TabCaption(1), "パート #2");
    EXPECT_EQ(ws().Part(1).TabName, "パート #2");
}

// Each tab keeps its text, selection and history; switching shows them and records nothing.
TEST_F(UiTest, SwitchingTabsShowsEachPartsOwnState) {
    Type(window->ScoreBox(), "abcd");
    window->ScoreBox()->SetSelection(1, 2);
    SwitchToTab(5);
    EXPECT_TRUE(window->ScoreBox()->toPlainText().isEmpty());
    EXPECT_FALSE(window->MenuAction(ID_EDIT_UNDO)->isEnabled());
    EXPECT_FALSE(window->IncludeBox()->isChecked());
    SwitchToTab(0);
    EXPECT_EQ(window->ScoreBox()->toPlainText(), "abcd");
    EXPECT_EQ((window->ScoreBox()->Selection()), (TextSelection{1, 2}));
    EXPECT_TRUE(window->MenuAction(ID_EDIT_UNDO)->isEnabled());
    EXPECT_TRUE(window->IncludeBox()->isChecked());
    EXPECT_EQ(ws().Current().History.EntryCount(), 5u);
}

// One part plays alone: solo on tab 4, then on tab 9, leaves Solo at 8 and tab 4's box clear.
TEST_F(UiTest, SoloMovesToTheLastTabThatChoseIt) {
    SwitchToTab(3);
    Click(window->SoloBox());
    EXPECT_EQ(ws().Solo, 3);
    SwitchToTab(8);
    EXPECT_FALSE(window->SoloBox()->isChecked());
    Click(window->SoloBox());
    EXPECT_EQ(ws().Solo, 8);
    SwitchToTab(3);
    EXPECT_FALSE(window->SoloBox()->isChecked());
    SwitchToTab(8);
    Click(window->SoloBox());
    EXPECT_EQ(ws().Solo, kNoSolo);
}

TEST_F(UiTest, IncludeBoxSetsTheSessionFlag) {
    Click(window->IncludeBox());
    EXPECT_EQ(ws().Current().Session, 1);
    EXPECT_EQ(ws().Current().NeedsRewrite, 1);
    Click(window->IncludeBox());
    EXPECT_EQ(ws().Current().Session, 0);
    EXPECT_EQ(ws().Current().Modified, 0);
}

} // namespace zezi
