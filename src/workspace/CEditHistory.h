// A part's edit history: edits of its CP932 text with selections in; the current text, undo and redo out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zezi {

// Start and end character offsets of the score box's selection.
struct TextSelection {
    int start = 0;
    int end = 0;
    friend bool operator==(const TextSelection&, const TextSelection&) = default;
};

// One change of a text: at byte `position`, `length` bytes give way to `inserted`.
struct TextEdit {
    std::size_t position = 0;
    std::size_t length = 0;
    std::string inserted;
    friend bool operator==(const TextEdit&, const TextEdit&) = default;
};

// The edit from one text to another: the bytes between their common start and common end.
TextEdit EditBetween(const std::string& from, const std::string& to);

// An entry keeps only what its edit changed, so memory grows with the size of the edits rather
// than with the text: the text of an entry is the current text with the edits in between undone
// or redone.
struct HistoryEntry {
    TextSelection Selection;
    std::size_t position = 0; // where the edit that made this entry from the one before took place
    std::string removed;      // the bytes it took out
    std::string inserted;     // the bytes it put in
};

// What undo or redo moved to: the entry's text and selection, and whether the history is now at
// its first entry (undo) or its last entry (redo).
struct HistoryStep {
    std::string Text;
    TextSelection Selection;
    bool atEdge = false;
};

class CEditHistory {
public:
    CEditHistory();

    // Discards every entry; one entry with the text and selection 0, 0 remains and is the saved one.
    void ResetTo(std::string text);
    // Drops the redo tail and appends a new current entry: the current text with the edit applied
    // (its position and length are clamped to the text), or the whole new text.
    void Record(TextSelection selection, const TextEdit& edit);
    void Record(TextSelection selection, const std::string& text);
    // Move to the previous / next entry; nothing when there is none.
    std::optional<HistoryStep> StepBack();
    std::optional<HistoryStep> StepForward();

    bool CanUndo() const { return CurrentIndex_ != 0; }
    bool CanRedo() const { return CurrentIndex_ + 1 < Entries_.size(); }
    bool IsAtSaved() const { return SavedValid_ == 1 && SavedIndex_ == CurrentIndex_; }
    void MarkSaved();

    const std::string& CurrentText() const { return Text_; }
    TextSelection CurrentSelection() const { return Entries_[CurrentIndex_].Selection; }

    std::size_t EntryCount() const { return Entries_.size(); }
    // The text of any entry, rebuilt from the current one (index must be below EntryCount).
    std::string EntryText(std::size_t index) const;
    const HistoryEntry& Entry(std::size_t index) const { return Entries_[index]; }
    std::size_t CurrentIndex() const { return CurrentIndex_; }
    std::size_t SavedIndex() const { return SavedIndex_; }
    int SavedValid() const { return SavedValid_; }

private:
    std::vector<HistoryEntry> Entries_; // oldest first, never empty; the first has no edit
    std::string Text_;                  // the text of the entry at CurrentIndex_
    std::size_t CurrentIndex_ = 0;
    std::size_t SavedIndex_ = 0;
    int SavedValid_ = 1;
};

} // namespace zezi
