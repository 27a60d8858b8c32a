// The main window: workspace, user actions and the logic's window operations in; every control shown out.
#pragma once

#include "ui/CCommandTable.h"
#include "ui/EditorFont.h"
#include "ui/ResizeLayout.h"
#include "workspace/CPartWorkspace.h"
#include "workspace/WindowOps.h"

#include <QFont>
#include <QIcon>
#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QMimeData;
class QPushButton;
class QSlider;
class QTabWidget;

namespace zezi {

class CScoreBox;
class ProfileDocument;
class CAcceleratorFilter;
class CErrorListPanel;
class CErrorMarks;
struct ErrorMark;

class CDiduVavuzDlg : public QMainWindow, public IWindowOps {
    Q_OBJECT
public:
    // Builds the window from its template and creates the workspace; nothing is shown yet.
    explicit CDiduVavuzDlg(std::string settingsFile, QWidget* parent = nullptr);
    ~CDiduVavuzDlg() override;

    // Binds the controls, applies the editor font, measures the layout, sets icons, the slider,
    // the instrument list and the 18 tabs. Returns 1.
    int OnInitDialog();

    // ---- Window operations that the logic layers call ----
    void RefreshCaption() override;
    // The window's title from the open project's file name and whether the project state differs
    // from that file; after every command and every change of a part's project entry.
    void RefreshTitle();
    void SetSelectedTab(int index) override;
    int SelectedTab() const override;
    void ShowCurrentPart() override;
    void EnableEditItem(int command, bool enabled) override;
    void SetIncludeBox(bool checked) override;
    void SetTabNameBox(const std::string& name) override;
    void SetScoreBoxText(const std::string& cp932Text) override;
    void SelectScoreBytes(unsigned start, unsigned end) override;
    void SetScoreSelection(int start, int end) override;
    // Modal dialogs. Tests override them to answer without a person at the screen.
    int MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                   MsgButtons buttons) override;
    // A file dialog in the request's start folder, or else where the user works (the current
    // part's file, the last project, the last folder used, home); the chosen file's folder is
    // kept as the last folder used.
    std::optional<FileChoice> FileDialog(const FileDialogRequest& request) final;
    // The toolkit's file dialog for a request whose start folder is set.
    virtual std::optional<FileChoice> RunFileDialog(const FileDialogRequest& request);
    // The font chooser, opened with the font in use; nothing when cancelled. The answer holds the
    // font the chooser showed for initial, as it represents it (a face without an italic style
    // shows upright, a size in whole points), beside the one chosen, so that OK without a change
    // can be told from a change.
    struct FontChoice {
        QFont shown;
        QFont chosen;
    };
    virtual std::optional<FontChoice> ChooseFont(const QFont& initial);
    // Runs a modal dialog of the window (the about box); returns its result code.
    virtual int RunModalDialog(QDialog& dialog);

    // ---- Connecting the features that live elsewhere ----
    // The command table: Connect(command, handler) enables the command's menu item, accelerator
    // and button and routes all three to the handler.
    CCommandTable& Commands() { return commands_; }
    void ConnectCommand(int command, CCommandTable::Handler handler);
    // Runs a command as its menu item would; returns 1 when a handler ran, else 0.
    int RunCommand(int command);
    // Files dropped on the window go to this handler, full paths in drop order; without one the
    // window takes no drops.
    void SetDropHandler(std::function<void(const std::vector<std::string>&)> handler);
    // Steps run when the window object is destroyed, before the workspace goes (closing the
    // sequencer, deleting the temporary MIDI file); in the order added.
    void AddShutdownStep(std::function<void()> step);
    // Keeps an object that handlers use (a player, a checker) for as long as the window: it is
    // destroyed after the shutdown steps and before the workspace.
    void KeepAlive(std::shared_ptr<void> object) { keptAlive_.push_back(std::move(object)); }
    // The play button shows the play icon or, while playing, the pause icon (IDI_PLAY / IDI_PAUSE).
    void SetPlayButtonIcon(int iconId);

    CPartWorkspace& Workspace() { return *workspace_; }
    // Didu_Vavuz.ini, where the window's settings are kept.
    const std::string& SettingsFile() const { return settingsFile_; }

    // ---- Instrument list and editor font ----
    void FillInstrumentList();
    void ShowInstrument(int index);
    void OnInstrumentSelChange();
    void OnInstrumentSelectionCleared();
    void LoadEditorFont();
    void OnFontCommand();
    const LogFontFields& EditorFontFields() const { return fontFields_; }

    // ---- Error marks, the error list and the caret's place ----
    CErrorListPanel* ErrorList() const { return errorList_; }
    QLabel* CursorPositionLabel() const { return cursorPosition_; }

    // ---- Controls and state, for the features and the tests ----
    QWidget* Control(int id) const;
    CScoreBox* ScoreBox() const { return scoreBox_; }
    QTabWidget* TabStrip() const { return tabStrip_; }
    QLineEdit* TabNameBox() const { return tabNameBox_; }
    QLineEdit* ToneBox() const { return toneBox_; }
    QLineEdit* ToneNumberBox() const { return toneNumberBox_; }
    QListWidget* InstrumentList() const { return instrumentList_; }
    QCheckBox* IncludeBox() const { return includeBox_; }
    QCheckBox* SoloBox() const { return soloBox_; }
    QSlider* PositionSlider() const { return slider_; }
    QLabel* PlayTimeLabel() const { return playTimeLabel_; }
    QAction* MenuAction(int command) const;
    // The caption of a tab as the user reads it.
    QString TabCaption(int index) const;
    QWidget* ClientArea() const { return client_; }
    int ControlsReady() const { return ControlsReady_; }
    int Refreshing() const { return Refreshing_; }

    int SliderPos = 0; // slider position last set
    int LastPos = 0;   // last position taken from or sent to the sequencer

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenu();
    void BindControls();
    void ConnectOwnCommands();
    void ConnectNotifications();
    void MeasureLayout();
    void SetIcons();
    // The window's place and the last folder used, from the settings file; the place is taken only
    // when it fits a screen as it is now.
    void LoadWindowSettings();
    void SaveWindowPlacement();
    void RememberLastFolder(const std::string& folder);
    // Writes the settings file once with edit's change (nothing when edit returns false), creating
    // its folder first when it is not there yet.
    void UpdateSettings(const std::function<bool(ProfileDocument&)>& edit);
    void CreateTabs();
    void OnSize(int cx, int cy);
    // Local files of a drag: true when the window takes them; with drop, they are handed on.
    bool TakeFileDrop(const QMimeData* mime, bool drop);
    // The question asked before the window closes; true when it may close.
    bool ConfirmClose();

    // Handlers of the window's own commands and notifications.
    void OnTabSwitch();
    void OnIncludeBox(bool checked);
    void OnSoloBox(bool checked);
    void OnTabNameChanged();
    void OnScoreChanged(const TextEdit& edit);
    void OnUndo();
    void OnRedo();
    void OnSelectAll();
    void OnAbout();

    // Error marks (DlgErrorMarks.cpp).
    void CreateErrorViews();
    void ScheduleErrorMarks(int delayMs);
    void OnErrorMarks(const std::vector<ErrorMark>& marks);
    void OnErrorListCommand();
    void OnNeighbourError(bool forward);
    void OnMarkChosen(int markIndex);
    void ShowCursorPosition();
    // Shares the score box's place with the error list under it, when the list is shown.
    void PlaceErrorList();

    std::string settingsFile_;
    std::unique_ptr<CPartWorkspace> workspace_;
    CCommandTable commands_;
    std::map<int, QAction*> actions_;
    std::map<int, QWidget*> controls_; // by id, as the template created them
    QWidget* client_ = nullptr;
    CAcceleratorFilter* accelerators_ = nullptr;
    QIcon appIcon_;

    QListWidget* instrumentList_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* playTimeLabel_ = nullptr;
    QTabWidget* tabStrip_ = nullptr;
    QCheckBox* includeBox_ = nullptr;
    QCheckBox* soloBox_ = nullptr;
    QLineEdit* tabNameBox_ = nullptr;
    QLineEdit* toneBox_ = nullptr;
    QLineEdit* toneNumberBox_ = nullptr;
    CScoreBox* scoreBox_ = nullptr;
    QLabel* cursorPosition_ = nullptr;
    CErrorListPanel* errorList_ = nullptr;
    CErrorMarks* errorMarks_ = nullptr;
    bool errorListShown_ = true;
    int errorListHeight_ = 0; // pixels

    int ControlsReady_ = 0;
    int Refreshing_ = 0;
    ResizeLayout layout_;
    LogFontFields fontFields_; // the description of the font the score box uses
    std::string lastFolder_;   // of the file last chosen in a file dialog

    std::function<void(const std::vector<std::string>&)> dropHandler_;
    std::vector<std::function<void()>> shutdownSteps_;
    std::vector<std::shared_ptr<void>> keptAlive_;
};

} // namespace zezi
