// The score box: CP932 score text and selections set by the program in; the user's edits out.
#pragma once

#include "workspace/CEditHistory.h"

#include <QPlainTextEdit>

#include <functional>
#include <string>
#include <string_view>

// A multi-line edit that keeps Enter and wraps words. It reports a change only when the user
// changed its text (typing, the editing keys, cut, paste, delete); text the program puts in is
// not an edit. The edit's own undo is off: the part's history is the only undo.
class CScoreBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CScoreBox(QWidget* parent = nullptr);

    // Shows CP932 score bytes without reporting a change.
    void SetScoreText(std::string_view cp932);
    // The box's whole text as CP932 bytes with CR LF line ends.
    std::string ScoreText() const;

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
    void UserChanged();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnTextChanged();
    bool HandleFileDrag(QDropEvent* event, bool drop);

    QString shownText_; // the text as last set or reported, to tell real changes from re-layouts
    bool settingText_ = false;
    FileDrop fileDrop_;
};
