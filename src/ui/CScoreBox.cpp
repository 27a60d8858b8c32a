// The score box: CP932 score text and selections set by the program in; the user's edits out.
#include "ui/CScoreBox.h"

#include "ui/ScoreText.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

CScoreBox::CScoreBox(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUndoRedoEnabled(false);
    setTabChangesFocus(false);
    connect(this, &QPlainTextEdit::textChanged, this, &CScoreBox::OnTextChanged);
}

void CScoreBox::SetScoreText(std::string_view cp932) {
    settingText_ = true;
    setPlainText(ScoreTextForBox(cp932));
    shownText_ = document()->toRawText();
    settingText_ = false;
}

std::string CScoreBox::ScoreText() const {
    return ScoreTextFromBox(document()->toRawText());
}

TextSelection CScoreBox::Selection() const {
    const QTextCursor cursor = textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd()};
}

void CScoreBox::SetSelection(int start, int end) {
    // The last position is the one after the final character (the document's closing separator
    // is not part of the text).
    const int last = qMax(0, document()->characterCount() - 1);
    QTextCursor cursor(document());
    cursor.setPosition(qBound(0, start, last));
    cursor.setPosition(qBound(0, end, last), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void CScoreBox::DeleteSelection() {
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void CScoreBox::OnTextChanged() {
    if (settingText_)
        return;
    const QString now = document()->toRawText();
    if (now == shownText_)
        return;
    shownText_ = now;
    emit UserChanged();
}

// Files dragged over the box are the window's (it opens them); the box keeps text drops.
bool CScoreBox::HandleFileDrag(QDropEvent* event, bool drop) {
    if (!event->mimeData()->hasUrls())
        return false;
    if (fileDrop_ && fileDrop_(event->mimeData(), drop))
        event->acceptProposedAction();
    else
        event->ignore();
    return true;
}

void CScoreBox::dragEnterEvent(QDragEnterEvent* event) {
    if (!HandleFileDrag(event, false))
        QPlainTextEdit::dragEnterEvent(event);
}

void CScoreBox::dragMoveEvent(QDragMoveEvent* event) {
    if (!HandleFileDrag(event, false))
        QPlainTextEdit::dragMoveEvent(event);
}

void CScoreBox::dropEvent(QDropEvent* event) {
    if (!HandleFileDrag(event, true))
        QPlainTextEdit::dropEvent(event);
}
