// The main window's workspace and playback in; the piano roll window beside it, with its legend, out.
#include "ui/CPianoRollWindow.h"

#include "output/PlaybackController.h"
#include "output/WorkspaceConversion.h"
#include "ui/CDiduVavuzDlg.h"
#include "ui/CPianoRollView.h"
#include "ui/ControlIds.h"
#include "ui/PianoRollPainter.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>

#include <functional>

namespace zezi {

namespace {

// Ties the workspace and the playback position to a piano roll view and its legend. A timer
// compares a stamp of the workspace with the last one seen; a difference starts the debounce
// timer, which ends in Refresh, where changed parts are converted, the scene is rebuilt and the
// legend is filled from it. The same tick moves the cursor. Clicks go the other way: the time
// strip seeks playback, and a note selects its source bytes in the main window. Showing the window
// refreshes it and starts polling; hiding it stops both timers and saves the settings.
constexpr int kLegendWidth = 260;
constexpr QSize kDefaultSize(900, 420);

QIcon Swatch(const QColor& colour) {
    QPixmap pixmap(14, 14);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

} // namespace

// Qt::Window keeps this a top-level window although it has a parent; without the flag it would be
// drawn inside the main window.
CPianoRollWindow::CPianoRollWindow(CDiduVavuzDlg& main, CPlaybackController& playback)
    : QWidget(&main, Qt::Window), main_(main), playback_(playback) {
    setWindowTitle(QStringLiteral("ピアノロール"));
    view_ = new CPianoRollView(this);
    legend_ = new QListWidget(this);
    legend_->setFixedWidth(kLegendWidth);
    legend_->setSelectionMode(QAbstractItemView::NoSelection);
    legend_->setFocusPolicy(Qt::NoFocus);
    legend_->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addWidget(legend_);
    resize(kDefaultSize);

    // On many keyboards plus is Shift with the = key, so the second sequence zooms in without
    // Shift.
    const std::pair<QList<QKeySequence>, std::function<void()>> keys[] = {
        {{QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         [this] { view_->ZoomByKey(1); }},
        {{QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { view_->ZoomByKey(-1); }},
        // Play and stop work from here too, as in the main window.
        {{QKeySequence(Qt::Key_F11)}, [this] { main_.RunCommand(ID_PLAY); }},
        {{QKeySequence(Qt::Key_F12)}, [this] { main_.RunCommand(ID_STOP); }},
    };
    for (const auto& [sequences, run] : keys) {
        auto* action = new QAction(this);
        action->setShortcuts(sequences);
        action->setShortcutContext(Qt::WindowShortcut);
        // connect() keeps its own copy of run, so the local array may go when the constructor
        // returns.
        connect(action, &QAction::triggered, this, run);
        addAction(action);
    }

    // The cursor is set from the position playback reports after the seek, not from the clicked
    // time, and does not wait for the next poll.
    view_->OnTimeStripClicked = [this](double ms) {
        playback_.SeekTo(static_cast<int>(ms));
        view_->SetCursorMs(playback_.CursorPosition(), false);
    };
    view_->OnNoteClicked = [this](const RollHit& hit) { JumpToNote(hit); };

    poll_.setInterval(kRollPollMs);
    connect(&poll_, &QTimer::timeout, this, &CPianoRollWindow::Poll);
    debounce_.setSingleShot(true);
    debounce_.setInterval(kRollDebounceMs);
    connect(&debounce_, &QTimer::timeout, this, &CPianoRollWindow::Refresh);
}

CPianoRollWindow::~CPianoRollWindow() = default;

void CPianoRollWindow::Open() {
    // Only the first opening reads the settings; later ones leave the window where the user put
    // it. placed_ also allows SaveSettings to write.
    if (!placed_) {
        ApplySettings(LoadPianoRollSettings(main_.SettingsFile()));
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
}

void CPianoRollWindow::ApplySettings(const PianoRollSettings& settings) {
    if (settings.pixelsPerSecond > 0)
        view_->SetPixelsPerSecond(settings.pixelsPerSecond);
    if (settings.frame) {
        const QRect frame(settings.frame->x, settings.frame->y, settings.frame->width,
                          settings.frame->height);
        // Done before the place is checked, so a stored size survives a lost screen: size() below
        // then gives it to the default place.
        resize(frame.size().expandedTo(minimumSizeHint()));
        // A place on a screen that is no longer there is not kept: the window would be out of reach.
        if (QGuiApplication::screenAt(frame.center())) {
            move(frame.topLeft());
            return;
        }
    }
    // Beside the main window, to its right, as far as the screen has room.
    const QRect mainFrame = main_.frameGeometry();
    // topRight() is the last pixel inside the frame: with left 100 and width 800 it is 899, and
    // the roll starts at 907.
    QRect place(mainFrame.topRight() + QPoint(8, 0), size());
    if (const QScreen* screen = main_.screen()) {
        const QRect room = screen->availableGeometry();
        // The size is cut first, or aligning the right edge could push the left one off the
        // screen. On a room of 0 to 1919, a 900 wide window starting at 1500 is pulled back to
        // 1020.
        place.setSize(place.size().boundedTo(room.size()));
        place.moveRight(std::min(place.right(), room.right()));
        place.moveBottom(std::min(place.bottom(), room.bottom()));
    }
    resize(place.size());
    move(place.topLeft());
}

void CPianoRollWindow::SaveSettings() const {
    if (!placed_)
        return; // never shown: nothing of it to keep
    PianoRollSettings settings;
    // The place of the frame and the size inside it, as move() and resize() take them back.
    settings.frame = PianoRollSettings::Frame{pos().x(), pos().y(), width(), height()};
    settings.pixelsPerSecond = static_cast<int>(std::lround(view_->PixelsPerSecond()));
    SavePianoRollSettings(main_.SettingsFile(), settings);
}

void CPianoRollWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
    poll_.start();
}

void CPianoRollWindow::hideEvent(QHideEvent* event) {
    poll_.stop();
    // A redraw still waiting is dropped without loss, as showEvent refreshes anyway.
    debounce_.stop();
    SaveSettings();
    QWidget::hideEvent(event);
}

void CPianoRollWindow::Poll() {
    std::string stamp = RollSceneStamp(main_.Workspace());
    if (stamp != stamp_) {
        debounce_.start(); // restarted by every further change
        // Stored at once, not when the roll is redrawn: otherwise one change would restart the 300
        // ms debounce at each 50 ms tick and it would never run out.
        stamp_ = std::move(stamp);
    }
    view_->SetCursorMs(playback_.CursorPosition(), playback_.Player().State == PlayerState::Playing);
}

void CPianoRollWindow::Refresh() {
    debounce_.stop();
    CPartWorkspace& workspace = main_.Workspace();
    ConvertChangedParts(workspace);
    view_->SetScene(std::make_shared<const RollScene>(BuildRollScene(workspace)));
    // Taken after the conversion, so that nothing converting does to the workspace looks like a
    // new edit to Poll.
    stamp_ = RollSceneStamp(workspace);
    FillLegend();
}

void CPianoRollWindow::FillLegend() {
    legend_->clear();
    const RollScene& scene = view_->Scene();
    for (const RollPart& part : scene.parts) {
        if (!InLegend(part))
            continue;
        // The list given as parent appends the item and owns it; clear() above deletes the old
        // ones.
        auto* item = new QListWidgetItem(QString::fromStdString(LegendText(part)), legend_);
        const bool written = part.status == TrackStatus::Written;
        item->setIcon(Swatch(written ? PartColour(part.index) : QColor(Qt::transparent)));
        item->setToolTip(item->text());
        if (!written)
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        if (part.index == scene.currentPart) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
    }
}

void CPianoRollWindow::JumpToNote(const RollHit& hit) {
    const CPartRecord& part = main_.Workspace().Part(hit.part);
    if (part.NeedsConversion == 1) {
        Refresh(); // the text changed since the roll was drawn: the notes may have moved
        return;
    }
    // The hit's numbers index the scene now shown, and hit.part is the workspace's part number
    // too. The event index fits the converter's notes only because the part is unchanged since its
    // conversion.
    const RollNote& note = view_->Scene().parts[hit.part].notes[hit.note];
    const NoteSource* source = part.Converter().GetNoteSources().OfEvent(note.eventIndex);
    // The tab is switched before the bytes are selected, so the selection lands in the right
    // part's text. A note without a source only switches the tab.
    main_.SetSelectedTab(hit.part);
    main_.ShowCurrentPart();
    if (source)
        main_.SelectScoreBytes(source->start, source->End());
    main_.raise();
    main_.activateWindow();
}

void ConnectPianoRoll(CDiduVavuzDlg& window, CPlaybackController& playback) {
    auto* roll = new CPianoRollWindow(window, playback);
    window.ConnectCommand(ID_VIEW_PIANO_ROLL, [roll] { roll->Open(); });
    // Kept in the settings file and gone before the workspace it reads.
    window.AddShutdownStep([roll] {
        // A hidden roll has already saved in hideEvent. A visible one must save here, since the
        // base destructor cannot reach this class's hideEvent.
        if (roll->isVisible())
            roll->SaveSettings();
        delete roll;
    });
}

} // namespace zezi
