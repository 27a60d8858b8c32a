// The score box: CP932 score text and selections set by the program in; the user's edits out.
#pragma once

#include "workspace/CEditHistory.h"

#include <QPlainTextEdit>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

    // Who takes files dragged over the box: asked with drop false while dragging (true to accept)
    // and with drop true when they are dropped. Without one the box refuses files.
    using FileDrop = std::function<bool(const QMimeData* data, bool drop)>;
    void SetFileDrop(FileDrop fileDrop) { fileDrop_ = std::move(fileDrop); }

signals:
    // The user changed the text: the change of ScoreText, in bytes.
    void UserChanged(const TextEdit& edit);

protected:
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
    bool settingText_ = false;
    FileDrop fileDrop_;
};
