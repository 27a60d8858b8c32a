// A part's edit history: full-text snapshots (CP932) with selections in; the current text, undo and redo out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Start and end character offsets of the score box's selection.
struct TextSelection {
    int start = 0;
    int end = 0;
    friend bool operator==(const TextSelection&, const TextSelection&) = default;
};

struct HistoryEntry {
    TextSelection Selection;
    std::string Text; // the whole text of the part, CP932 bytes
};

// What undo or redo moved to: the entry's text and selection, and whether the history is now at
// its first entry (undo) or its last entry (redo).
struct HistoryStep {
    std::string Text;
    TextSelection Selection;
    bool AtEdge = false;
};

class CEditHistory {
public:
    CEditHistory();

    // Discards every entry; one entry with the text and selection 0, 0 remains and is the saved one.
    void ResetTo(std::string text);
    // Drops the redo tail and appends a new current entry.
    void Record(TextSelection selection, std::string text);
    // Move to the previous / next entry; nothing when there is none.
    std::optional<HistoryStep> StepBack();
    std::optional<HistoryStep> StepForward();

    bool CanUndo() const { return CurrentIndex_ != 0; }
    bool CanRedo() const { return CurrentIndex_ + 1 < Entries_.size(); }
    bool IsAtSaved() const { return SavedValid_ == 1 && SavedIndex_ == CurrentIndex_; }
    void MarkSaved();

    const std::string& CurrentText() const { return Entries_[CurrentIndex_].Text; }
    TextSelection CurrentSelection() const { return Entries_[CurrentIndex_].Selection; }

    const std::vector<HistoryEntry>& Entries() const { return Entries_; }
    std::size_t CurrentIndex() const { return CurrentIndex_; }
    std::size_t SavedIndex() const { return SavedIndex_; }
    int SavedValid() const { return SavedValid_; }

private:
    std::vector<HistoryEntry> Entries_; // oldest first, never empty
    std::size_t CurrentIndex_ = 0;
    std::size_t SavedIndex_ = 0;
    int SavedValid_ = 1;
};
