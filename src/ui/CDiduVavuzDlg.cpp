// The main window: workspace, user actions and the logic's window operations in; every control shown out.
#include "ui/CDiduVavuzDlg.h"

#include "engine/Instruments.h"
#include "ui/CAcceleratorFilter.h"
#include "ui/CScoreBox.h"
#include "ui/ControlIds.h"
#include "ui/DialogControls.h"
#include "ui/DialogTemplate.h"
#include "ui/ErrorMarks.h"
#include "ui/Icons.h"
#include "ui/MenuTemplate.h"
#include "ui/ScoreText.h"
#include "ui/WindowTitle.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

#include <cstdio>
#include <cstdlib>

namespace zezi {

namespace {

// Tab captions are shown literally; "&" would otherwise underline the next letter.
QString EscapeMnemonic(const std::string& text) {
    // "A&B" becomes "A&&B", which Qt draws as "A&B"; TabCaption turns it back.
    return QString::fromStdString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Gives nullptr both for an unknown id and for a control of another class than T.
template <class T> T* Bound(const std::map<int, QWidget*>& controls, int id) {
    auto it = controls.find(id);
    return it == controls.end() ? nullptr : qobject_cast<T*>(it->second);
}

} // namespace

// Creates the menu and the controls only. OnInitDialog must run before the window is used: it
// binds the typed pointers that methods such as RefreshCaption use without a check.
CDiduVavuzDlg::CDiduVavuzDlg(std::string settingsFile, QWidget* parent)
    : QMainWindow(parent), settingsFile_(std::move(settingsFile)),
      workspace_(std::make_unique<CPartWorkspace>()) {
    setWindowTitle(MainWindowTitle(std::string(), false));
    setFont(DialogFont());
    appIcon_ = LoadAppIcon(IDI_APPLICATION_ICON);

    BuildMenu();
    client_ = new QWidget(this);
    setCentralWidget(client_);
    const DialogUnits units = DialogUnits::FromFont(font());
    controls_ = CreateDialogControls(client_, units);
    const QSize clientSize = units.ClientSize();
    // The template's size covers the client area alone, so the menu bar's height is added.
    resize(clientSize.width(), clientSize.height() + menuBar()->sizeHint().height());
    client_->installEventFilter(this);

    workspace_->SetWindowOps(this);
}

CDiduVavuzDlg::~CDiduVavuzDlg() {
    // Steps run in the order they were added, while the controls and the workspace still exist.
    for (auto& step : shutdownSteps_)
        step();
    // Newest first, so that an object may use one kept before it while it goes.
    while (!keptAlive_.empty())
        keptAlive_.pop_back();
    // The controls go before the workspace, so that no late notification reaches a missing part.
    workspace_->SetWindowOps(nullptr);
    delete errorMarks_; // waits for a running check; no result reaches the window after this
    errorMarks_ = nullptr;
    // Its callback runs commands on this window, so it goes before the controls do.
    delete accelerators_;
    accelerators_ = nullptr;
    // takeCentralWidget hands client_ over, and deleting it deletes the controls inside. Left to
    // the base class, that would happen only after this class's members, workspace_ among them,
    // were destroyed.
    delete takeCentralWidget();
    workspace_.reset();
}

int CDiduVavuzDlg::OnInitDialog() {
    // Comes first because the steps below use the pointers it fills; it ends the program when one
    // is missing.
    BindControls();
    ConnectOwnCommands();
    ConnectNotifications();
    LoadEditorFont();
    ControlsReady_ = 1;
    MeasureLayout();
    CreateErrorViews();
    LoadWindowSettings();
    SetIcons();
    {
        // Keeps the range change from reaching the slider's listeners as if the user had moved it.
        const QSignalBlocker blocker(slider_);
        slider_->setRange(0, 100);
    }
    SliderPos = 0;
    slider_->setValue(SliderPos);
    LastPos = 0;
    FillInstrumentList();
    CreateTabs();
    includeBox_->setChecked(false);
    soloBox_->setChecked(false);
    accelerators_ = new CAcceleratorFilter(this, [this](int command) { RunCommand(command); });
    EnableEditItem(ID_EDIT_UNDO, false);
    EnableEditItem(ID_EDIT_REDO, false);
    return 1;
}

// Turns the menu template into Qt menus. Each command's action is stored twice: in actions_ for
// MenuAction to find, and in commands_, which runs it and greys it while no handler is connected.
void CDiduVavuzDlg::BuildMenu() {
    for (const MenuPopupTemplate& popup : MainMenuTemplate()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(popup.title));
        QActionGroup* radios = nullptr; // the run of radio items being filled
        for (const MenuItemTemplate& item : popup.items) {
            // An item of another kind ends the run, so radio items on either side of it land in
            // separate groups.
            if (item.check != MenuCheck::Radio)
                radios = nullptr;
            if (item.command == 0) {
                menu->addSeparator();
                continue;
            }
            // The text after the tab character is shown as the item's shortcut label; the keys
            // themselves are the accelerator table's, so the menu holds no shortcut of its own.
            QAction* action = menu->addAction(QString::fromUtf8(item.text));
            action->setCheckable(item.check != MenuCheck::None);
            if (item.check == MenuCheck::Radio) {
                // Made at the first radio item of a run and owned by the menu. QActionGroup is
                // exclusive by default, so checking one item unchecks the others.
                if (radios == nullptr)
                    radios = new QActionGroup(menu);
                radios->addAction(action);
            }
            actions_[item.command] = action;
            commands_.AddAction(item.command, action);
        }
    }
}

void CDiduVavuzDlg::BindControls() {
    instrumentList_ = Bound<QListWidget>(controls_, IDC_INSTRUMENT_LIST);
    slider_ = Bound<QSlider>(controls_, IDC_POSITION_SLIDER);
    playTimeLabel_ = Bound<QLabel>(controls_, IDC_PLAY_TIME_LABEL);
    tabStrip_ = Bound<QTabWidget>(controls_, IDC_TAB_STRIP);
    includeBox_ = Bound<QCheckBox>(controls_, IDC_INCLUDE_BOX);
    soloBox_ = Bound<QCheckBox>(controls_, IDC_SOLO_BOX);
    tabNameBox_ = Bound<QLineEdit>(controls_, IDC_TAB_NAME_BOX);
    toneBox_ = Bound<QLineEdit>(controls_, IDC_TONE_BOX);
    toneNumberBox_ = Bound<QLineEdit>(controls_, IDC_TONE_NUMBER_BOX);
    scoreBox_ = Bound<CScoreBox>(controls_, IDC_SCORE_BOX);
    cursorPosition_ = Bound<QLabel>(controls_, IDC_CURSOR_POSITION);
    const bool complete = instrumentList_ && slider_ && playTimeLabel_ && tabStrip_ && includeBox_ &&
                          soloBox_ && tabNameBox_ && toneBox_ && toneNumberBox_ && scoreBox_ &&
                          cursorPosition_;
    if (!complete) {
        // The template and this list disagree: the program cannot run at all.
        std::fputs("zezi: a control of the main window is missing\n", stderr);
        std::exit(1);
    }
}

void CDiduVavuzDlg::MeasureLayout() {
    // Lets the pending layout settle, so that the sizes measured next are the real ones.
    if (QLayout* mainLayout = layout())
        mainLayout->activate();
    layout_.Measure(client_->size(), tabStrip_->geometry(), scoreBox_->geometry());
    // The client size at start is the smallest size the window may be dragged to.
    setMinimumSize(layout_.InitialClientWidth, layout_.InitialClientHeight);
}

void CDiduVavuzDlg::SetIcons() {
    setWindowIcon(appIcon_);
    const std::pair<int, int> buttons[] = {
        {IDC_OPEN_SCORE_BUTTON, IDI_OPEN_SCORE},
        {IDC_SAVE_SCORE_BUTTON, IDI_SAVE_SCORE},
        {IDC_SAVE_AS_BUTTON, IDI_SAVE_AS},
        {IDC_OPEN_PROJECT_BUTTON, IDI_OPEN_PROJECT},
        {IDC_SAVE_PROJECT_BUTTON, IDI_SAVE_PROJECT},
        {IDC_PLAY_BUTTON, IDI_PLAY},
        {IDC_STOP_BUTTON, IDI_STOP},
    };
    for (const auto& [id, icon] : buttons) {
        // Not checked for null: each id in the table above must be a QPushButton of the dialog
        // template.
        auto* button = Bound<QPushButton>(controls_, id);
        button->setIcon(LoadAppIcon(icon));
        // The shorter side less 10 pixels, but at least 8: a 40 by 30 button gets a 20 pixel icon,
        // a 24 by 16 one gets 8 instead of 6.
        const int side = qMax(8, qMin(button->width(), button->height()) - 10);
        button->setIconSize(QSize(side, side));
    }
}

void CDiduVavuzDlg::SetPlayButtonIcon(int iconId) {
    if (auto* button = Bound<QPushButton>(controls_, IDC_PLAY_BUTTON))
        button->setIcon(LoadAppIcon(iconId));
}

void CDiduVavuzDlg::CreateTabs() {
    for (int i = 0; i < kPartCount; ++i) {
        char name[32];
        // The three Japanese characters take 9 bytes in UTF-8; with " #", the longest possible int
        // and the terminator that makes 23, so the buffer holds it.
        std::snprintf(name, sizeof name, "パート #%d", i + 1);
        workspace_->Part(i).TabName = name;
        {
            // The first tab inserted becomes the current one, which QTabWidget signals; blocked,
            // this does not pass for a switch by the user.
            const QSignalBlocker blocker(tabStrip_);
            tabStrip_->insertTab(i, new QWidget(), EscapeMnemonic(name));
        }
        if (i == 0)
            tabNameBox_->setText(QString::fromUtf8(name));
    }
    workspace_->Select(0);
    SetSelectedTab(0);
}

QWidget* CDiduVavuzDlg::Control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

QAction* CDiduVavuzDlg::MenuAction(int command) const {
    auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

// Undoes EscapeMnemonic, so "A&&B" on the strip is returned as "A&B".
QString CDiduVavuzDlg::TabCaption(int index) const {
    return tabStrip_->tabText(index).replace(QLatin1String("&&"), QLatin1String("&"));
}

// ---- Resizing ----

bool CDiduVavuzDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        OnSize(size.width(), size.height());
    }
    // The event is only observed and still goes on to the client widget.
    return QMainWindow::eventFilter(watched, event);
}

void CDiduVavuzDlg::OnSize(int cx, int cy) {
    // Resize events can come while the window is being built, before OnInitDialog has bound the
    // controls.
    if (ControlsReady_ != 1)
        return;
    for (const auto& [id, control] : controls_) {
        const ResizeRule rule = ResizeRuleOf(id);
        if (rule != ResizeRule::None)
            control->setGeometry(layout_.Resized(rule, control->geometry(), cx, cy));
    }
    PlaceErrorList();
}

// ---- Window operations ----

void CDiduVavuzDlg::RefreshCaption() {
    const int index = workspace_->CurrentIndex();
    tabStrip_->setTabText(index, EscapeMnemonic(CPartWorkspace::TabCaption(workspace_->Current())));
    update();
}

void CDiduVavuzDlg::RefreshTitle() {
    setWindowTitle(MainWindowTitle(workspace_->ProjectFileName, workspace_->ProjectStateDiffers()));
}

void CDiduVavuzDlg::SetSelectedTab(int index) {
    // No signal goes out, so the boxes keep showing the old part; a caller that wants the new one
    // shown calls ShowCurrentPart next, as ConfirmClose does.
    const QSignalBlocker blocker(tabStrip_);
    tabStrip_->setCurrentIndex(index);
}

int CDiduVavuzDlg::SelectedTab() const {
    return tabStrip_->currentIndex();
}

// Makes the workspace follow the tab strip, then refills the boxes from the part now current. With
// no valid tab (index -1) the current part stays and is just shown again.
void CDiduVavuzDlg::ShowCurrentPart() {
    // Stays 1 until the boxes are filled, which lets code run by their change signals tell a
    // refill from the user's typing.
    Refreshing_ = 1;
    const int index = SelectedTab();
    if (index >= 0 && index < kPartCount) {
        // Must come before Select: until then Current() is still the part being left, and the
        // score box still holds its text and selection.
        workspace_->Current().Selection = scoreBox_->Selection(); // the part being left
        workspace_->Select(index);
    }
    const CPartRecord& part = workspace_->Current();
    EnableEditItem(ID_EDIT_UNDO, part.History.CanUndo());
    EnableEditItem(ID_EDIT_REDO, part.History.CanRedo());
    const int listIndex = IndexOfInstrumentValue(part.Program);
    {
        const QSignalBlocker blocker(instrumentList_);
        instrumentList_->setCurrentRow(listIndex);
    }
    includeBox_->setChecked(part.Session == 1);
    // Solo holds a part's index, so the box is checked on that part's tab alone.
    soloBox_->setChecked(workspace_->CurrentIndex() == workspace_->Solo);
    tabNameBox_->setText(QString::fromStdString(part.TabName));
    ShowInstrument(listIndex);
    // The text goes in before the selection, whose saved positions count into this text.
    scoreBox_->SetScoreText(part.Text());
    scoreBox_->SetSelection(part.Selection.start, part.Selection.end);
    ScheduleErrorMarks(0);
    Refreshing_ = 0;
}

void CDiduVavuzDlg::EnableEditItem(int command, bool enabled) {
    commands_.SetEnabled(command, enabled);
}

void CDiduVavuzDlg::SetIncludeBox(bool checked) {
    includeBox_->setChecked(checked);
}

void CDiduVavuzDlg::SetTabNameBox(const std::string& name) {
    // setText reports a change even when the text is the same; the handler runs either way.
    const QString text = QString::fromStdString(name);
    // With an equal text the handler is called by hand, so a caller can count on it having run.
    if (tabNameBox_->text() == text)
        OnTabNameChanged();
    else
        tabNameBox_->setText(text);
}

void CDiduVavuzDlg::SetScoreBoxText(const std::string& cp932Text) {
    scoreBox_->SetScoreText(cp932Text);
    ScheduleErrorMarks(0);
}

void CDiduVavuzDlg::SelectScoreBytes(unsigned start, unsigned end) {
    // The byte offsets count into the part's text, which is what the box shows.
    const std::string& text = workspace_->CurrentText();
    scoreBox_->setFocus(Qt::OtherFocusReason);
    // Both ends are converted, because a character may take two bytes in the CP932 text and byte
    // offsets then run ahead of the box's positions.
    scoreBox_->SetSelection(BoxPositionOfByte(text, start), BoxPositionOfByte(text, end));
}

void CDiduVavuzDlg::SetScoreSelection(int start, int end) {
    scoreBox_->SetSelection(start, end);
}

// ---- Closing ----

void CDiduVavuzDlg::closeEvent(QCloseEvent* event) {
    // Asked before the placement is saved, so a close the user calls off saves nothing.
    if (!ConfirmClose()) {
        event->ignore();
        return;
    }
    SaveWindowPlacement();
    event->accept();
}

bool CDiduVavuzDlg::ConfirmClose() {
    // Names, instruments, include and solo live only in the project file: offer to save them
    // once a project was opened or saved. A save that did not happen keeps the window open.
    if (workspace_->ProjectStateDiffers()) {
        const int answer = MessageBox("プロジェクトの変更を保存しますか？", "終了", MsgIcon::Question,
                                      MsgButtons::YesNoCancel);
        if (answer == ANSWER_CANCEL)
            return false;
        // Both tests are needed: RunCommand returns 1 as soon as the handler ran, even when the
        // user then cancelled the save, and only ProjectStateDiffers shows whether the state was
        // really saved. Answering No skips this and goes on to the score check.
        if (answer == ANSWER_YES &&
            (RunCommand(ID_FILE_SAVE_PROJECT) == 0 || workspace_->ProjectStateDiffers()))
            return false;
    }
    const auto first = workspace_->FirstModified();
    if (!first)
        return true;
    // Brings the first unsaved tab into view behind the question. SetSelectedTab is silent, hence
    // the explicit ShowCurrentPart.
    SetSelectedTab(*first);
    ShowCurrentPart();
    // Nothing is saved here: Yes closes and gives the edits up, and another answer keeps the
    // window open.
    return MessageBox("編集内容が保存されていないタブがあります。終了してもよろしいですか？", "終了",
                      MsgIcon::Question, MsgButtons::YesNo) == ANSWER_YES;
}

// ---- Connecting features ----

void CDiduVavuzDlg::ConnectCommand(int command, CCommandTable::Handler handler) {
    // A command may open, save or change what the project file holds; the title follows.
    commands_.Connect(command, [this, handler = std::move(handler)] {
        // The handler must not be empty. Wrapped in this lambda it would count as connected, its
        // menu items would be enabled, and running it would throw std::bad_function_call.
        handler();
        RefreshTitle();
    });
}

// Returns 1 when a handler ran and 0 when the command has none or is greyed; it does not tell
// whether the handler achieved anything.
int CDiduVavuzDlg::RunCommand(int command) {
    return commands_.Run(command);
}

// Kept for the destructor, which runs the steps before anything else is taken down, so a step may
// still use the window.
void CDiduVavuzDlg::AddShutdownStep(std::function<void()> step) {
    shutdownSteps_.push_back(std::move(step));
}

} // namespace zezi
