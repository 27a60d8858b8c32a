// A part's edit history: full-text snapshots (CP932) with selections in; the current text, undo and redo out.
#include "workspace/CEditHistory.h"

#include <utility>

CEditHistory::CEditHistory() {
    Entries_.push_back(HistoryEntry{});
}

void CEditHistory::ResetTo(std::string text) {
    Entries_.clear();
    Entries_.push_back(HistoryEntry{TextSelection{}, std::move(text)});
    CurrentIndex_ = 0;
    SavedIndex_ = 0;
    SavedValid_ = 1;
}

void CEditHistory::Record(TextSelection selection, std::string text) {
    // The saved entry lies in the redo tail that this edit drops.
    if (SavedIndex_ > CurrentIndex_)
        SavedValid_ = 0;
    ++CurrentIndex_;
    Entries_.resize(CurrentIndex_);
    Entries_.push_back(HistoryEntry{selection, std::move(text)});
}

std::optional<HistoryStep> CEditHistory::StepBack() {
    if (CurrentIndex_ == 0)
        return std::nullopt;
    --CurrentIndex_;
    const HistoryEntry& entry = Entries_[CurrentIndex_];
    return HistoryStep{entry.Text, entry.Selection, CurrentIndex_ == 0};
}

std::optional<HistoryStep> CEditHistory::StepForward() {
    if (!CanRedo())
        return std::nullopt;
    ++CurrentIndex_;
    const HistoryEntry& entry = Entries_[CurrentIndex_];
    return HistoryStep{entry.Text, entry.Selection, CurrentIndex_ + 1 == Entries_.size()};
}

void CEditHistory::MarkSaved() {
    SavedIndex_ = CurrentIndex_;
    SavedValid_ = 1;
}
