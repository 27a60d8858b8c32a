// The score box: CP932 score text and selections set by the program in; the user's edits out.
#include "ui/CScoreBox.h"

#include "ui/ScoreText.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <numeric>

namespace zezi {

namespace {

// Background of the notes that sound.
const QColor kSoundingNoteColor{0xFF, 0xD8, 0x80};

} // namespace

CScoreBox::CScoreBox(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the text width constant, so lines do not wrap anew when the
    // text outgrows the box.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUndoRedoEnabled(false);
    setTabChangesFocus(false);
    connect(document(), &QTextDocument::contentsChange, this, &CScoreBox::OnContentsChange);
}

void CScoreBox::SetScoreText(std::string_view cp932) {
    // Only emptied here; SetMarks then redraws both lists, which takes the lit notes off the
    // screen too.
    lit_.clear();
    SetMarks({});
    BoxText box = DecodeForBox(cp932);
    // setPlainText emits contentsChange while bytes_ still holds the old text. The flag keeps
    // OnContentsChange from applying that change to it and from reporting an edit.
    settingText_ = true;
    setPlainText(box.text);
    settingText_ = false;
    bytes_.assign(cp932);
    bytesPerChar_ = std::move(box.bytesPerChar);
    // Position 0 is at byte 0 in any text, while the old pair was summed from the old text's
    // counts.
    knownPosition_ = 0;
    knownOffset_ = 0;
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
    // This reaches OnContentsChange like typing does, so the deletion is applied to the bytes and
    // reported as a user edit.
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void CScoreBox::SetMarks(const std::vector<Mark>& marks) {
    QTextCharFormat underline;
    underline.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    underline.setUnderlineColor(Qt::red);
    // Ten characters give a characterCount() of 11, so last is 10, the caret place after the final
    // character.
    const int last = qMax(0, document()->characterCount() - 1);
    marks_.clear();
    markTips_.clear();
    for (const Mark& mark : marks) {
        // An empty range marks the character it stands before, or the last one at the end.
        int start = qBound(0, mark.start, last);
        int end = qBound(start, mark.end, last);
        // In a text of ten characters, 4 to 4 becomes 4 to 5, and 10 to 10 becomes 9 to 10. In an
        // empty text the mark stays empty. A range whose end lies before its start was clamped to
        // an empty one above.
        if (end == start) {
            if (start == last)
                start = qMax(0, last - 1);
            end = qMin(start + 1, last);
        }
        QTextEdit::ExtraSelection selection;
        selection.format = underline;
        // The document adjusts its cursors at every edit, which is how a mark follows its text.
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(start);
        selection.cursor.setPosition(end, QTextCursor::KeepAnchor);
        marks_.push_back(selection);
        // marks_ and markTips_ share their index, so both must be filled and cleared together.
        markTips_.push_back(mark.tip);
    }
    ShowExtraSelections();
}

// Replaces the whole lit set. Unlike in SetMarks, an empty range stays empty and is not widened to
// a character.
void CScoreBox::SetLitRanges(const std::vector<std::pair<int, int>>& ranges) {
    QTextCharFormat lit;
    lit.setBackground(kSoundingNoteColor);
    lit.setFontUnderline(true);
    const int last = qMax(0, document()->characterCount() - 1);
    lit_.clear();
    for (const auto& [start, end] : ranges) {
        QTextEdit::ExtraSelection selection;
        selection.format = lit;
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(qBound(0, start, last));
        selection.cursor.setPosition(qBound(0, end, last), QTextCursor::KeepAnchor);
        lit_.push_back(selection);
    }
    ShowExtraSelections();
}

std::vector<std::pair<int, int>> CScoreBox::LitRanges() const {
    std::vector<std::pair<int, int>> ranges;
    for (const QTextEdit::ExtraSelection& lit : lit_)
        ranges.emplace_back(lit.cursor.selectionStart(), lit.cursor.selectionEnd());
    return ranges;
}

void CScoreBox::ShowExtraSelections() {
    // setExtraSelections replaces everything set before, so both lists have to be passed each time
    // or one would vanish.
    setExtraSelections(marks_ + lit_);
}

// The index must be from 0 to MarkCount() - 1; a caller has to sort out the -1 of NeighbourMark
// first.
TextSelection CScoreBox::MarkRange(int index) const {
    const QTextCursor& cursor = marks_.at(index).cursor;
    return {cursor.selectionStart(), cursor.selectionEnd()};
}

void CScoreBox::SelectMark(int index) {
    const TextSelection range = MarkRange(index);
    SetSelection(range.start, range.end);
}

int CScoreBox::NeighbourMark(bool forward) const {
    const int count = MarkCount();
    if (count == 0)
        return -1;
    const TextSelection selected = Selection();
    // Only a selection that equals a mark's range counts as standing on it. With three marks,
    // going back from mark 0 gives (0 + 2) % 3 = 2.
    for (int i = 0; i < count; ++i) {
        const TextSelection range = MarkRange(i);
        if (range.start == selected.start && range.end == selected.end)
            return forward ? (i + 1) % count : (i + count - 1) % count;
    }
    if (forward) {
        // Relies on the marks being in order of their start: the first match is then the nearest
        // one.
        for (int i = 0; i < count; ++i)
            if (MarkRange(i).start >= selected.start)
                return i;
        return 0;
    }
    // Strictly before, so a caret inside a mark goes back to that mark's own start.
    for (int i = count - 1; i >= 0; --i)
        if (MarkRange(i).start < selected.start)
            return i;
    return count - 1;
}

QString CScoreBox::MarkTipAt(const QPoint& point) const {
    // The character under the point: the caret position nearest to it, or the one before when
    // the point lies left of that caret.
    const QTextCursor caret = cursorForPosition(point);
    int position = caret.position();
    if (point.x() < cursorRect(caret).x() && position > 0)
        --position;
    QStringList tips;
    for (int i = 0; i < MarkCount(); ++i) {
        const TextSelection range = MarkRange(i);
        if (range.start <= position && position < range.end && !tips.contains(markTips_[i]))
            tips << markTips_[i];
    }
    return tips.join(QLatin1Char('\n'));
}

bool CScoreBox::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QPlainTextEdit::viewportEvent(event);
    // The event's position is in viewport coordinates, the same that cursorForPosition and
    // cursorRect use in MarkTipAt.
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = MarkTipAt(help->pos());
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, viewport());
    return true;
}

namespace {

// Sums the half-open range from..to, which must lie within counts. The size_t start value makes
// the whole sum run in that type.
std::size_t SumOf(const std::vector<std::uint8_t>& counts, std::size_t from, std::size_t to) {
    return std::accumulate(counts.begin() + static_cast<std::ptrdiff_t>(from),
                           counts.begin() + static_cast<std::ptrdiff_t>(to), std::size_t{0});
}

} // namespace

// Moves the remembered pair by the shortest sum. With counts 1, 2, 2, 1 and position 1 known at
// byte 1, position 3 adds 2 + 2 and gives 5. Going back from 10 to 3 sums the first three counts;
// from 10 to 8 it subtracts two.
std::size_t CScoreBox::ByteOffsetOf(int position) {
    const auto to = static_cast<std::size_t>(position);
    const auto known = static_cast<std::size_t>(knownPosition_);
    if (to >= known)
        knownOffset_ += SumOf(bytesPerChar_, known, to);
    else if (to < known - to)
        knownOffset_ = SumOf(bytesPerChar_, 0, to);
    else
        knownOffset_ -= SumOf(bytesPerChar_, to, known);
    knownPosition_ = position;
    return knownOffset_;
}

QString CScoreBox::TextAt(int position, int length) const {
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// The document reports the range of each change; it may be wider than what really changed (a
// change of formats only reports its whole range), so the characters at either end that are the
// same as before keep their bytes.
void CScoreBox::OnContentsChange(int position, int removed, int added) {
    if (settingText_)
        return;
    const int count = static_cast<int>(bytesPerChar_.size());
    position = std::clamp(position, 0, count);
    // bytesPerChar_ has no entry for the document's closing separator, so a reported range that
    // reaches past the last character is cut.
    removed = std::clamp(removed, 0, count - position);
    const std::size_t start = ByteOffsetOf(position);
    const std::size_t removedBytes = SumOf(bytesPerChar_, position, position + removed);
    const QString inserted = TextAt(position, added);
    // Counted from the text really taken, as the indexes into inserted below depend on it.
    added = static_cast<int>(inserted.size());

    int head = 0;
    int tail = 0;
    // The document already holds the new text, so the old characters are decoded from the bytes.
    // If they do not come out as one per removed position, head and tail stay 0 and the whole
    // range is replaced.
    const BoxText before = DecodeForBox(std::string_view(bytes_).substr(start, removedBytes));
    if (before.text.size() == removed) {
        const int same = std::min(removed, added);
        // The document separates lines with paragraph separators, the decoded text with "\n".
        const auto sameAt = [&](int old, int now) {
            const QChar c = inserted[now];
            return before.text[old] == (c == QChar::ParagraphSeparator ? QChar(u'\n') : c);
        };
        while (head < same && sameAt(head, head))
            ++head;
        // The limit same - head keeps the two ends from overlapping. When "aa" becomes "aaa", head
        // takes 2 and tail 0, which leaves one "a" to insert.
        while (tail < same - head && sameAt(removed - 1 - tail, added - 1 - tail))
            ++tail;
    }
    const std::size_t headBytes = SumOf(before.bytesPerChar, 0, static_cast<std::size_t>(head));
    const std::size_t tailBytes = SumOf(before.bytesPerChar, static_cast<std::size_t>(removed - tail),
                                        static_cast<std::size_t>(removed));
    EncodedText encoded = EncodeFromBox(QStringView(inserted).mid(head, added - head - tail));

    // With start 10, three removed characters of two bytes each, and head and tail 1, the edit is
    // at byte 12 with length 2.
    TextEdit edit{start + headBytes, removedBytes - headBytes - tailBytes, std::move(encoded.bytes)};
    bytes_.replace(edit.position, edit.length, edit.inserted);
    const auto first = bytesPerChar_.begin() + position + head;
    // The erase comes first and returns the place to insert at, as first is no longer valid after
    // it.
    bytesPerChar_.insert(bytesPerChar_.erase(first, first + (removed - head - tail)),
                         encoded.bytesPerChar.begin(), encoded.bytesPerChar.end());
    // The end of the text put in, where typing usually goes on, so the next ByteOffsetOf has
    // little to sum.
    knownPosition_ = position + added - tail;
    knownOffset_ = edit.position + edit.inserted.size();

    if (static_cast<int>(bytesPerChar_.size()) != document()->characterCount() - 1)
        edit = Resync();
    // A change of formats alone leaves nothing removed and nothing inserted, and is not reported.
    if (edit.length != 0 || !edit.inserted.empty())
        emit UserChanged(edit);
}

TextEdit CScoreBox::Resync() {
    // Encodes all the text anew, so even untouched characters can get other bytes here.
    EncodedText whole = EncodeFromBox(document()->toRawText());
    // Compared before the move below, while bytes_ still has the old content.
    TextEdit edit = EditBetween(bytes_, whole.bytes);
    bytes_ = std::move(whole.bytes);
    bytesPerChar_ = std::move(whole.bytesPerChar);
    knownPosition_ = 0;
    knownOffset_ = 0;
    return edit;
}

// Files dragged over the box are the window's (it opens them); the box keeps text drops.
bool CScoreBox::HandleFileDrag(QDropEvent* event, bool drop) {
    if (!event->mimeData()->hasUrls())
        return false;
    if (fileDrop_ && fileDrop_(event->mimeData(), drop))
        event->acceptProposedAction();
    else
        event->ignore();
    // True means handled, even when refused, so the base class never gets to treat the files as
    // text.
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
    // A text drop goes on to the base class, whose insertion comes back through OnContentsChange
    // as an edit.
    if (!HandleFileDrag(event, true))
        QPlainTextEdit::dropEvent(event);
}

} // namespace zezi
