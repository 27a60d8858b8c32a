// The 18 parts, the selected part and the solo part in; flag rules, selection and part walks out.
#pragma once

#include "workspace/CPartRecord.h"
#include "workspace/WindowOps.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace zezi {

inline constexpr int kPartCount = 18;
inline constexpr int kNoSolo = 255;

// What a project file records of the workspace: each part's name, instrument, include flag and
// score file, and the solo part.
struct ProjectState {
    struct Tab {
        std::string TabName;
        int Program = 0;
        int Session = 0;
        std::string FilePath;
        friend bool operator==(const Tab&, const Tab&) = default;
    };
    std::array<Tab, kPartCount> tabs;
    int Solo = kNoSolo;
    friend bool operator==(const ProjectState&, const ProjectState&) = default;
};

class CPartWorkspace {
public:
    static constexpr int Count = kPartCount;

    // The window operations may be set later by the owner; without them captions are not refreshed.
    explicit CPartWorkspace(IWindowOps* window = nullptr);
    ~CPartWorkspace();
    CPartWorkspace(const CPartWorkspace&) = delete;
    CPartWorkspace& operator=(const CPartWorkspace&) = delete;

    void SetWindowOps(IWindowOps* window) { window_ = window; }
    IWindowOps* WindowOps() const { return window_; }

    std::string ProjectPath;     // last project saved or opened; never cleared
    std::string ProjectFileName; // its file name with extension
    // The part that plays alone, or kNoSolo. Kept here rather than as a process-wide value: there
    // is one workspace per process, and tests can build as many as they like.
    int Solo = kNoSolo;

    // index must be 0 to 17.
    CPartRecord& Part(int index) { return parts_[index]; }
    const CPartRecord& Part(int index) const { return parts_[index]; }
    CPartRecord& Current() { return parts_[CurrentIndex_]; }
    const CPartRecord& Current() const { return parts_[CurrentIndex_]; }
    int CurrentIndex() const { return CurrentIndex_; }

    // Makes the part current when index is 0 to 17; touches no control. Returns whether it did.
    bool Select(int index);
    const std::string& CurrentText() const { return Current().Text(); }
    static bool IsBlank(const CPartRecord& part);
    bool IsBlank(int index) const { return IsBlank(Part(index)); }
    std::optional<int> FirstModified() const;
    bool AnyNeedsConversion() const;
    bool AnyNeedsRewrite() const;

    // "*" + TabName while modified, TabName otherwise.
    static std::string TabCaption(const CPartRecord& part);

    // Flag rules, each on Current unless a part is named.
    void SetModified(int flag);
    void SetSession(int flag);
    void SetSolo(int value);
    void SetPartProgram(int index, int value);

    // The user changed the score text: marks the part, includes a blank part (checking the include
    // box), records the edit and enables undo / greys redo. The edit is given as what changed, or
    // as the whole new text.
    void RecordEdit(TextSelection selection, const TextEdit& edit);
    void RecordEdit(TextSelection selection, const std::string& text);
    // Undo and redo: move in the history, put the text and selection into the score box, set the
    // Edit items and the Modified flag. Nothing happens (and nothing is returned) at either end.
    std::optional<HistoryStep> Undo();
    std::optional<HistoryStep> Redo();
    // A score file's text was read into the current part: the history restarts with it, the part
    // is unmodified and included. Touches no control.
    void ApplyLoadedText(std::string text);
    // A new name for the current part; refreshes its caption.
    void SetTabName(std::string name);
    // The MIDI file was written: nothing needs rewriting any more.
    void ClearNeedsRewrite();

    // The project state now; MarkProjectState keeps it as the one last opened or saved as a
    // project. ProjectStateDiffers is true once a project was opened or saved in this run and the
    // state differs from the one kept (changes undone by hand count as no change).
    ProjectState CurrentProjectState() const;
    void MarkProjectState() { projectState_ = CurrentProjectState(); }
    bool ProjectStateDiffers() const { return projectState_ && *projectState_ != CurrentProjectState(); }

    // Visits every part in index order, selecting each; the previous part is selected again
    // afterwards, also when visit stops early by returning false. Returns false when it stopped.
    template <class Visit> bool ForEachPart(Visit&& visit);

private:
    void RefreshCaption();
    void SetModifiedFlag(int flag); // stores the flag; refreshes the caption when it changed

    IWindowOps* window_ = nullptr;
    // All 18 records in one block, built in index order and destroyed in reverse.
    std::unique_ptr<CPartRecord[]> parts_;
    int CurrentIndex_ = 0;
    std::optional<ProjectState> projectState_; // as last opened or saved; none before
};

// Remembers the selected part and selects it again when the walk's scope ends, on every path.
class PartWalk {
public:
    explicit PartWalk(CPartWorkspace& workspace) : workspace_(workspace), saved_(workspace.CurrentIndex()) {}
    ~PartWalk() {
        if (restore_)
            workspace_.Select(saved_);
    }
    PartWalk(const PartWalk&) = delete;
    PartWalk& operator=(const PartWalk&) = delete;

    int SavedIndex() const { return saved_; }
    // For the one walk that ends on another part (opening a project).
    void KeepSelection() { restore_ = false; }

private:
    CPartWorkspace& workspace_;
    int saved_;
    bool restore_ = true;
};

template <class Visit> bool CPartWorkspace::ForEachPart(Visit&& visit) {
    PartWalk walk(*this);
    for (int i = 0; i < Count; ++i) {
        Select(i);
        if constexpr (std::is_void_v<decltype(visit(i, Current()))>) {
            visit(i, Current());
        } else if (!visit(i, Current())) {
            return false;
        }
    }
    return true;
}

} // namespace zezi
