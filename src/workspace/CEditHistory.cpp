// A part's edit history: edits of its CP932 text with selections in; the current text, undo and redo out.
#include "workspace/CEditHistory.h"

#include <algorithm>
#include <utility>

namespace zezi {

namespace {

// Entry's edit applied to text (redo), or taken back (undo).
void Redo(std::string& text, const HistoryEntry& entry) {
    // After "abcd" with position 1, removed "bc" and inserted "X" the text is "aXd". The text must
    // be exactly as it was before the edit, since only the size of removed is used and its bytes
    // are not compared.
    text.replace(entry.position, entry.removed.size(), entry.inserted);
}

void Undo(std::string& text, const HistoryEntry& entry) {
    // The span to cut is now as long as inserted, because those bytes stand where removed once
    // stood.
    text.replace(entry.position, entry.inserted.size(), entry.removed);
}

} // namespace

TextEdit EditBetween(const std::string& from, const std::string& to) {
    const std::size_t shorter = std::min(from.size(), to.size());
    std::size_t head = 0;
    while (head < shorter && from[head] == to[head])
        ++head;
    std::size_t tail = 0;
    // The tail may not reach into the head. From "aa" to "aaa" the head is 2 and the tail stays 0,
    // giving position 2, length 0, inserted "a"; without the bound the tail would also be 2 and
    // the unsigned length would wrap around.
    while (tail < shorter - head && from[from.size() - 1 - tail] == to[to.size() - 1 - tail])
        ++tail;
    return {head, from.size() - head - tail, to.substr(head, to.size() - head - tail)};
}

CEditHistory::CEditHistory() {
    Entries_.push_back(HistoryEntry{});
}

void CEditHistory::ResetTo(std::string text) {
    Entries_.clear();
    Entries_.push_back(HistoryEntry{});
    Text_ = std::move(text);
    CurrentIndex_ = 0;
    SavedIndex_ = 0;
    SavedValid_ = 1;
}

void CEditHistory::Record(TextSelection selection, const TextEdit& edit) {
    // The saved entry lies in the redo tail that this edit drops.
    if (SavedIndex_ > CurrentIndex_)
        SavedValid_ = 0;
    ++CurrentIndex_;
    // The index is raised first, so it equals the number of entries to keep. With five entries and
    // index 2 it becomes 3, entries 0 to 2 stay, and the new entry lands at 3.
    Entries_.resize(CurrentIndex_);
    const std::size_t position = std::min(edit.position, Text_.size());
    // The removed bytes are copied before Redo overwrites them; substr cuts a length that runs
    // past the end.
    HistoryEntry entry{selection, position, Text_.substr(position, edit.length), edit.inserted};
    Redo(Text_, entry);
    Entries_.push_back(std::move(entry));
}

void CEditHistory::Record(TextSelection selection, const std::string& text) {
    Record(selection, EditBetween(Text_, text));
}

std::optional<HistoryStep> CEditHistory::StepBack() {
    if (CurrentIndex_ == 0)
        return std::nullopt;
    // An entry holds the edit that led to it, so undo takes back the entry being left, then moves.
    // The selection returned is that of the entry arrived at.
    Undo(Text_, Entries_[CurrentIndex_]);
    --CurrentIndex_;
    return HistoryStep{Text_, Entries_[CurrentIndex_].Selection, CurrentIndex_ == 0};
}

std::optional<HistoryStep> CEditHistory::StepForward() {
    if (!CanRedo())
        return std::nullopt;
    // The reverse order of StepBack: move first, then apply the edit of the entry arrived at.
    ++CurrentIndex_;
    Redo(Text_, Entries_[CurrentIndex_]);
    return HistoryStep{Text_, Entries_[CurrentIndex_].Selection, CurrentIndex_ + 1 == Entries_.size()};
}

void CEditHistory::MarkSaved() {
    SavedIndex_ = CurrentIndex_;
    SavedValid_ = 1;
}

std::string CEditHistory::EntryText(std::size_t index) const {
    std::string text = Text_;
    // Edits are undone newest first, because each position is valid only in the text its own edit
    // left. With the current index 4 and index 2, entries 4 and 3 are undone and the second loop
    // does not run.
    for (std::size_t i = CurrentIndex_; i > index; --i)
        Undo(text, Entries_[i]);
    for (std::size_t i = CurrentIndex_ + 1; i <= index; ++i)
        Redo(text, Entries_[i]);
    return text;
}

} // namespace zezi
