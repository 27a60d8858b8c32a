// The 18 parts, the selected part and the solo part in; flag rules, selection and part walks out.
#include "workspace/CPartWorkspace.h"

#include "engine/Instruments.h"

#include <utility>

namespace zezi {

CPartWorkspace::CPartWorkspace(IWindowOps* window)
    // Default-initialised, not value-initialised: value initialisation would first zero every byte
    // of the 18 records (their converters' buffers included) and back pages nothing ever reads.
    : window_(window), parts_(std::make_unique_for_overwrite<CPartRecord[]>(kPartCount)) {}

CPartWorkspace::~CPartWorkspace() = default;

bool CPartWorkspace::Select(int index) {
    // A refused index leaves the selection as it was.
    if (index < 0 || index >= Count)
        return false;
    CurrentIndex_ = index;
    return true;
}

bool CPartWorkspace::IsBlank(const CPartRecord& part) {
    // Text typed and then deleted or undone does not make a part blank again, since its entries
    // remain in the history.
    return part.History.EntryCount() == 1 && part.History.CurrentText().empty();
}

std::optional<int> CPartWorkspace::FirstModified() const {
    // Flags count as set only when exactly 1, here and in the walks below.
    for (int i = 0; i < Count; ++i)
        if (parts_[i].Modified == 1)
            return i;
    return std::nullopt;
}

bool CPartWorkspace::AnyNeedsConversion() const {
    for (int i = 0; i < Count; ++i)
        if (parts_[i].NeedsConversion == 1)
            return true;
    return false;
}

bool CPartWorkspace::AnyNeedsRewrite() const {
    for (int i = 0; i < Count; ++i)
        if (parts_[i].NeedsRewrite == 1)
            return true;
    return false;
}

std::string CPartWorkspace::TabCaption(const CPartRecord& part) {
    return part.Modified == 1 ? "*" + part.TabName : part.TabName;
}

void CPartWorkspace::RefreshCaption() {
    if (window_)
        window_->RefreshCaption();
}

void CPartWorkspace::SetModifiedFlag(int flag) {
    CPartRecord& part = Current();
    if (part.Modified == flag)
        return;
    part.Modified = flag;
    RefreshCaption();
}

void CPartWorkspace::SetModified(int flag) {
    // Set even when the Modified flag does not change, and also when flag is 0.
    Current().NeedsConversion = 1;
    SetModifiedFlag(flag);
}

void CPartWorkspace::SetSession(int flag) {
    CPartRecord& part = Current();
    if (part.Session == flag)
        return;
    part.Session = flag;
    // Including or excluding a part changes what the MIDI file holds, not the part's converted
    // output, so a rewrite is enough.
    part.NeedsRewrite = 1;
}

void CPartWorkspace::SetSolo(int value) {
    if (Solo == value)
        return;
    Solo = value;
    // The solo choice concerns the whole file, but AnyNeedsRewrite looks at every part, so
    // flagging one is enough.
    Current().NeedsRewrite = 1;
}

void CPartWorkspace::SetPartProgram(int index, int value) {
    if (index < 0 || index >= Count)
        return;
    CPartRecord& part = Part(index);
    if (part.Program == value)
        return;
    // The converter builds drum and game-instrument parts differently; between two General MIDI
    // programs only the program change that the MIDI file writer puts in differs.
    auto convertedDifferently = [](int v) { return IsDrumSet(v) || IsGameInstrument(v); };
    // Both the old and the new value count, so this must run before Program is stored. From 0 to
    // 24 only a rewrite is needed; from 24 to 310, or from 310 back to 24, the part must be
    // converted again.
    if (convertedDifferently(part.Program) || convertedDifferently(value))
        part.NeedsConversion = 1;
    else
        part.NeedsRewrite = 1;
    part.Program = value;
}

void CPartWorkspace::RecordEdit(TextSelection selection, const TextEdit& edit) {
    CPartRecord& part = Current();
    // Asked before the edit is recorded, because Record adds an entry and the part is then no
    // longer blank. Only this first edit includes the part, so one the user excludes later stays
    // excluded while it is edited.
    const bool wasBlank = IsBlank(part);
    part.NeedsConversion = 1;
    SetModifiedFlag(1);
    if (wasBlank) {
        SetSession(1);
        if (window_)
            window_->SetIncludeBox(true);
    }
    part.History.Record(selection, edit);
    if (window_) {
        window_->EnableEditItem(ID_EDIT_UNDO, true);
        window_->EnableEditItem(ID_EDIT_REDO, false);
    }
}

void CPartWorkspace::RecordEdit(TextSelection selection, const std::string& text) {
    // The difference is taken against the text before the edit. An unchanged text gives an empty
    // edit, which is still recorded as an entry and marks the part modified.
    RecordEdit(selection, EditBetween(CurrentText(), text));
}

std::optional<HistoryStep> CPartWorkspace::Undo() {
    CPartRecord& part = Current();
    // The history moves before any control or flag is touched, so at the first entry the call
    // leaves everything unchanged.
    auto step = part.History.StepBack();
    if (!step)
        return std::nullopt;
    if (window_) {
        window_->SetScoreBoxText(step->Text);
        window_->SetScoreSelection(step->Selection.start, step->Selection.end);
        // A step back leaves at least one entry ahead, so redo is possible.
        window_->EnableEditItem(ID_EDIT_REDO, true);
    }
    part.NeedsConversion = 1;
    // Asked after the move, so returning to the saved entry removes the "*". If that entry was
    // dropped by a later edit, IsAtSaved stays false and the part remains modified.
    SetModifiedFlag(part.History.IsAtSaved() ? 0 : 1);
    if (step->atEdge && window_)
        window_->EnableEditItem(ID_EDIT_UNDO, false);
    return step;
}

std::optional<HistoryStep> CPartWorkspace::Redo() {
    CPartRecord& part = Current();
    auto step = part.History.StepForward();
    if (!step)
        return std::nullopt;
    if (window_) {
        window_->SetScoreBoxText(step->Text);
        window_->SetScoreSelection(step->Selection.start, step->Selection.end);
        window_->EnableEditItem(ID_EDIT_UNDO, true);
    }
    part.NeedsConversion = 1;
    // With the save at entry 2, undo to 1 sets the flag and redo to 2 clears it.
    SetModifiedFlag(part.History.IsAtSaved() ? 0 : 1);
    if (step->atEdge && window_)
        window_->EnableEditItem(ID_EDIT_REDO, false);
    return step;
}

void CPartWorkspace::ApplyLoadedText(std::string text) {
    CPartRecord& part = Current();
    // Stored directly rather than through SetModifiedFlag, which would refresh the caption.
    part.Modified = 0;
    part.NeedsConversion = 1;
    part.History.ResetTo(std::move(text));
    // Marks the part for a rewrite only if it was excluded before; NeedsConversion is set in
    // either case.
    SetSession(1);
}

void CPartWorkspace::SetTabName(std::string name) {
    Current().TabName = std::move(name);
    RefreshCaption();
}

ProjectState CPartWorkspace::CurrentProjectState() const {
    ProjectState state;
    for (int i = 0; i < Count; ++i) {
        const CPartRecord& part = parts_[i];
        // The values follow the order of Tab's fields. Program and Session are both int, so
        // swapping them there would still compile and mix them up here. Score text and Modified
        // are left out, so editing a score does not make the project differ.
        state.tabs[i] = {part.TabName, part.Program, part.Session, part.FilePath};
    }
    state.Solo = Solo;
    return state;
}

void CPartWorkspace::ClearNeedsRewrite() {
    // NeedsConversion is left alone, so a part still waiting for conversion keeps its mark.
    for (int i = 0; i < Count; ++i)
        parts_[i].NeedsRewrite = 0;
}

} // namespace zezi
