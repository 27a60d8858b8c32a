// The score box: CP932 score text and selections set by the program in; the user's edits out.
#pragma once

#include "workspace/CEditHistory.h"

#include <QPlainTextEdit>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zezi {

// A multi-line edit that keeps Enter and wraps words. It reports a change only when the user
// changed its text (typing, the editing keys, cut, paste, delete); text the program puts in is
// not an edit. The edit's own undo is off: the part's history is the only undo.
//
// The box keeps the CP932 bytes it shows and, per character, how many of them stand behind it.
// A change of the user is applied to those bytes: only the text put in is encoded, so bytes the
// user did not touch stay exactly as they were (characters with two codes, bytes that do not
// decode, lone CR or LF).
class CScoreBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CScoreBox(QWidget* parent = nullptr);

    // Shows CP932 score bytes without reporting a change.
    void SetScoreText(std::string_view cp932);
    // The box's whole text as CP932 bytes: the bytes shown, with the user's changes applied.
    const std::string& ScoreText() const { return bytes_; }

    // Selection as character offsets (start <= end), as the history keeps it.
    TextSelection Selection() const;
    // Selects from start to end (clamped to the text) and scrolls the caret into view.
    void SetSelection(int start, int end);
    // Clears the selection (the editing command Delete).
    void DeleteSelection();

    // Error marks: red wavy underlines over ranges of box positions (an empty range marks the
    // character there), each with the text its tooltip shows. They move with the text as it is
    // edited; new text from the program clears them.
    struct Mark {
        int start = 0;
        int end = 0;
        QString tip;
    };
    void SetMarks(const std::vector<Mark>& marks);
    int MarkCount() const { return static_cast<int>(marks_.size()); }
    // The range a mark underlines now.
    TextSelection MarkRange(int index) const;
    // Selects a mark's range and scrolls it into view.
    void SelectMark(int index);
    // The mark that F8 (forward) or Shift+F8 goes to from the selection, wrapping round: from a
    // selected mark the next or previous one, else the first starting at or after the caret, or
    // the last starting before it. -1 without marks.
    int NeighbourMark(bool forward) const;

    // Sounding notes: a background (and an underline, which still shows inside a selection) over
    // ranges [start, end) of box positions, drawn beside the marks; the cursor and the selection
    // stay as they are. New text from the program clears them.
    void SetLitRanges(const std::vector<std::pair<int, int>>& ranges);
    std::vector<std::pair<int, int>> LitRanges() const;

    // Who takes files dragged over the box: asked with drop false while dragging (true to accept)
    // and with drop true when they are dropped. Without one the box refuses files.
    using FileDrop = std::function<bool(const QMimeData* data, bool drop)>;
    void SetFileDrop(FileDrop fileDrop) { fileDrop_ = std::move(fileDrop); }

signals:
    // The user changed the text: the change of ScoreText, in bytes.
    void UserChanged(const TextEdit& edit);

protected:
    bool viewportEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnContentsChange(int position, int removed, int added);
    // The byte offset of a box position; remembers it, as the next change is mostly close by.
    std::size_t ByteOffsetOf(int position);
    QString TextAt(int position, int length) const;
    // Bytes and characters built again from the whole text, when the document and the bytes no
    // longer agree on the number of characters; returns the change of the bytes.
    TextEdit Resync();
    bool HandleFileDrag(QDropEvent* event, bool drop);

    std::string bytes_;                      // CP932, what the box shows
    std::vector<std::uint8_t> bytesPerChar_; // one per box position
    int knownPosition_ = 0;                  // a position whose byte offset is known
    std::size_t knownOffset_ = 0;
    // The tooltip of the marks under a point of the viewport, empty when there is none.
    QString MarkTipAt(const QPoint& point) const;

    // The marks and the lit notes, as the box draws them.
    void ShowExtraSelections();

    QList<QTextEdit::ExtraSelection> marks_; // in order of their start
    QList<QTextEdit::ExtraSelection> lit_;
    std::vector<QString> markTips_;
    bool settingText_ = false;
    FileDrop fileDrop_;
};

} // namespace zezi
