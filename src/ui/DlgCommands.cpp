// User commands and control notifications in; the window's own handlers acting on the current part out.
#include "ui/CDiduVavuzDlg.h"

#include "ui/AboutBox.h"
#include "ui/CScoreBox.h"
#include "ui/ControlIds.h"
#include "ui/ErrorMarks.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace zezi {

void CDiduVavuzDlg::ConnectOwnCommands() {
    // Buttons share their menu item's command; the ones whose features live elsewhere stay grey
    // until a handler is connected.
    const std::pair<int, int> buttons[] = {
        {IDC_OPEN_SCORE_BUTTON, ID_FILE_OPEN_SCORE},
        {IDC_SAVE_SCORE_BUTTON, ID_FILE_SAVE_SCORE},
        {IDC_SAVE_AS_BUTTON, ID_FILE_SAVE_SCORE_AS},
        {IDC_OPEN_PROJECT_BUTTON, ID_FILE_OPEN_PROJECT},
        {IDC_SAVE_PROJECT_BUTTON, ID_FILE_SAVE_PROJECT},
        {IDC_PLAY_BUTTON, ID_PLAY},
        {IDC_STOP_BUTTON, ID_STOP},
        {IDC_ERROR_CHECK_BUTTON, ID_ERROR_CHECK},
    };
    for (const auto& [id, command] : buttons)
        commands_.AddButton(command, qobject_cast<QPushButton*>(Control(id)));

    // Exit asks to close the window, which runs the unsaved-changes question like the close box.
    // Enter has no path out of the window: only these two close it, both through the question.
    ConnectCommand(ID_APP_EXIT, [this] { close(); });
    ConnectCommand(ID_EDIT_UNDO, [this] { OnUndo(); });
    ConnectCommand(ID_EDIT_REDO, [this] { OnRedo(); });
    // The editing commands always act on the score box, whichever control has the focus.
    ConnectCommand(ID_EDIT_CUT, [this] { scoreBox_->cut(); });
    ConnectCommand(ID_EDIT_COPY, [this] { scoreBox_->copy(); });
    ConnectCommand(ID_EDIT_PASTE, [this] { scoreBox_->paste(); });
    ConnectCommand(ID_EDIT_DELETE, [this] { scoreBox_->DeleteSelection(); });
    ConnectCommand(ID_EDIT_SELECT_ALL, [this] { OnSelectAll(); });
    ConnectCommand(ID_APP_ABOUT, [this] { OnAbout(); });
    ConnectCommand(ID_FONT, [this] { OnFontCommand(); });
}

void CDiduVavuzDlg::ConnectNotifications() {
    connect(tabStrip_, &QTabWidget::currentChanged, this, [this](int) { OnTabSwitch(); });
    connect(includeBox_, &QCheckBox::clicked, this, &CDiduVavuzDlg::OnIncludeBox);
    connect(soloBox_, &QCheckBox::clicked, this, &CDiduVavuzDlg::OnSoloBox);
    connect(tabNameBox_, &QLineEdit::textChanged, this, [this] { OnTabNameChanged(); });
    connect(scoreBox_, &CScoreBox::UserChanged, this, &CDiduVavuzDlg::OnScoreChanged);
    connect(instrumentList_, &QListWidget::currentRowChanged, this, [this] { OnInstrumentSelChange(); });
    connect(instrumentList_, &QListWidget::itemSelectionChanged, this,
            [this] { OnInstrumentSelectionCleared(); });
}

void CDiduVavuzDlg::OnTabSwitch() {
    ShowCurrentPart();
}

void CDiduVavuzDlg::OnIncludeBox(bool checked) {
    workspace_->SetSession(checked ? 1 : 0);
    RefreshTitle();
}

// Only one part plays alone: checking the box on another tab moves the solo there.
void CDiduVavuzDlg::OnSoloBox(bool checked) {
    workspace_->SetSolo(checked ? workspace_->CurrentIndex() : kNoSolo);
    RefreshTitle();
}

void CDiduVavuzDlg::OnTabNameChanged() {
    if (Refreshing_ == 1)
        return;
    workspace_->SetTabName(tabNameBox_->text().toStdString());
    RefreshTitle();
}

void CDiduVavuzDlg::OnScoreChanged(const TextEdit& edit) {
    workspace_->RecordEdit(scoreBox_->Selection(), edit);
    ScheduleErrorMarks(CErrorMarks::kTypingDelayMs);
    RefreshTitle(); // the first text of a blank part includes it
}

void CDiduVavuzDlg::OnUndo() {
    workspace_->Undo();
}

void CDiduVavuzDlg::OnRedo() {
    workspace_->Redo();
}

void CDiduVavuzDlg::OnSelectAll() {
    scoreBox_->selectAll();
    scoreBox_->ensureCursorVisible();
}

void CDiduVavuzDlg::OnAbout() {
    auto box = CreateAboutBox(this, appIcon_);
    RunModalDialog(*box);
}

} // namespace zezi
