// The main window and a sequencer in; play, stop, playback timer, notifications and clean-up connected out.
#include "ui/PlaybackCommands.h"

#include "files/FileKinds.h"
#include "files/SettingsLocation.h"
#include "files/SoundSettings.h"
#include "output/ExportCommands.h"
#include "output/PlaybackController.h"
#include "sound/FluidRenderer.h"
#include "ui/CDiduVavuzDlg.h"
#include "ui/CScoreBox.h"
#include "ui/ControlIds.h"
#include "ui/NoteFollow.h"
#include "ui/ScoreText.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QProgressDialog>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

#include <atomic>
#include <thread>

namespace zezi {

static_assert(kPlayIcon == IDI_PLAY && kPauseIcon == IDI_PAUSE, "play button icons");

namespace {

// How often the sequencer is asked for its end of play and its notifications are delivered, as
// long as it has something to say.
constexpr int kNotifyPollMs = 25;

// The window's playback controls for the controller: the play button, the slider with the window's
// SliderPos and LastPos, the solo box and the playback timer.
class CPlaybackView : public IPlaybackView {
public:
    explicit CPlaybackView(CDiduVavuzDlg& window) : window_(window) {}

    void SetPlayButtonIcon(int iconId) override { window_.SetPlayButtonIcon(iconId); }
    void StartPlaybackTimer() override { timer.start(kPlaybackTimerMs); }
    void StopPlaybackTimer() override { timer.stop(); }
    int ReadSlider() override {
        window_.SliderPos = window_.PositionSlider()->value();
        return window_.SliderPos;
    }
    void MoveSlider(int pos, bool redraw) override {
        window_.SliderPos = pos;
        QSlider* slider = window_.PositionSlider();
        slider->setValue(pos);
        if (redraw)
            slider->repaint();
    }
    // A click beside the handle moves it by a fifth of the range, as a trackbar's page does.
    void SetSliderMax(int max) override {
        QSlider* slider = window_.PositionSlider();
        slider->setMaximum(max);
        slider->setPageStep(qMax(1, max / 5));
    }
    int LastPos() const override { return window_.LastPos; }
    void SetLastPos(int pos) override { window_.LastPos = pos; }
    void SetSoloBox(bool checked) override { window_.SoloBox()->setChecked(checked); }
    void AfterWait(int milliseconds, std::function<void()> then) override {
        afterWait_ = std::move(then);
        endWait.start(milliseconds);
    }
    void ShowPlayTime(int positionMs, int lengthMs) override {
        lengthMs_ = lengthMs;
        window_.PlayTimeLabel()->setText(QString::fromStdString(PlayTimeText(positionMs, lengthMs)));
    }
    // The slider held by the user shows where the play would continue.
    void OnSliderDragged(int pos) { ShowPlayTime(pos, lengthMs_); }
    void OnEndWait() {
        if (auto then = std::move(afterWait_))
            then();
    }

    QTimer timer;   // the playback timer: every 50 ms, only while playing
    QTimer endWait; // the wait after the end of play, single shot

private:
    CDiduVavuzDlg& window_;
    std::function<void()> afterWait_;
    int lengthMs_ = 0;
};

// A modal progress dialog with a cancel button over a job on a thread of its own.
class CProgressDialogRunner : public IProgressRunner {
public:
    explicit CProgressDialogRunner(CDiduVavuzDlg& window) : window_(window) {}

    RenderOutcome Run(const std::string& text,
                      const std::function<RenderOutcome(const Report&)>& job) override {
        constexpr int kSteps = 1000;
        QProgressDialog dialog(QString::fromStdString(text), QStringLiteral("キャンセル"), 0, kSteps,
                               &window_);
        dialog.setWindowTitle(QString::fromUtf8(TextsOf(FileKind::WavExport).saveCaption));
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        dialog.setMinimumDuration(0);
        std::atomic<int> done{0};
        std::atomic<bool> cancelled{false};
        std::atomic<bool> finished{false};
        RenderOutcome outcome = RenderOutcome::Failed;
        QObject::connect(&dialog, &QProgressDialog::canceled, [&] { cancelled = true; });
        std::thread worker([&] {
            outcome = job([&](double fraction) {
                done = static_cast<int>(fraction * kSteps);
                return !cancelled.load();
            });
            finished = true;
        });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            dialog.setValue(done.load());
            if (finished.load())
                dialog.accept();
        });
        poll.start(kProgressPollMs);
        dialog.exec();
        cancelled = true; // a dialog closed in any other way cancels too
        worker.join();
        return outcome;
    }

private:
    static constexpr int kProgressPollMs = 50;
    CDiduVavuzDlg& window_;
};

// The tempo menu items, in order, and the percent each stands for.
constexpr std::pair<int, int> kTempoItems[] = {
    {ID_TEMPO_50, 50}, {ID_TEMPO_75, 75}, {ID_TEMPO_100, 100}, {ID_TEMPO_125, 125}, {ID_TEMPO_150, 150},
};

// Everything playback keeps for as long as the window lives.
struct Playback {
    Playback(CDiduVavuzDlg& mainWindow, std::unique_ptr<ISequencer> sequencer)
        : window(mainWindow), view(mainWindow),
          controller(mainWindow.Workspace(), mainWindow, view, std::move(sequencer)),
          follower(*mainWindow.ScoreBox()), progress(mainWindow) {}

    // After every command the sequencer may have started playing or have notifications waiting.
    void PollSoon() {
        if (!pump.isActive())
            pump.start(kNotifyPollMs);
        FollowNotes();
    }

    // The current tab's sounding notes lit while something plays or is paused.
    void FollowNotes() {
        if (controller.Player().InPlay())
            follower.Show(window.Workspace().Current(), window.LastPos);
        else
            follower.Clear();
    }

    // A practice start: the play button and the timer as after F11.
    void ShowStarted(int started) {
        if (started) {
            view.SetPlayButtonIcon(kPauseIcon);
            view.StartPlaybackTimer();
        }
        PollSoon();
    }

    // The score box's cursor or selection as bytes of the current part's text.
    std::uint32_t ByteOf(int boxPosition) {
        return static_cast<std::uint32_t>(ByteOfBoxPosition(window.Workspace().CurrentText(), boxPosition));
    }

    CDiduVavuzDlg& window;
    CPlaybackView view;
    CPlaybackController controller;
    CNoteFollower follower;
    CProgressDialogRunner progress;
    std::string soundFont; // the chosen sound font as the settings file keeps it
    QTimer pump;           // the sequencer's own poll, which delivers its notifications on this thread
    QObject guard;         // last, so that it goes first: connections to the window's controls end with it
};

// Shift+F11, Ctrl+F11 and the practice options of the File menu.
void ConnectPracticeCommands(CDiduVavuzDlg& window, Playback* p) {
    window.ConnectCommand(ID_PLAY_FROM_CURSOR, [p] {
        const TextSelection cursor = p->window.ScoreBox()->Selection();
        p->ShowStarted(p->controller.PlayFromCursor(p->ByteOf(cursor.start)));
    });
    window.ConnectCommand(ID_PLAY_SELECTION, [p] {
        const TextSelection selection = p->window.ScoreBox()->Selection();
        if (selection.start == selection.end)
            return;
        p->ShowStarted(p->controller.PlaySelection(p->ByteOf(selection.start), p->ByteOf(selection.end)));
    });
    window.ConnectCommand(
        ID_LOOP_PLAY, [p] { p->controller.loopWindow = p->window.MenuAction(ID_LOOP_PLAY)->isChecked(); });
    window.ConnectCommand(ID_PLAY_PART_ONLY, [p] {
        p->controller.onlyCurrentPart = p->window.MenuAction(ID_PLAY_PART_ONLY)->isChecked();
    });
    for (const auto& [command, percent] : kTempoItems)
        window.ConnectCommand(command, [p, percent = percent] { p->controller.SetTempoPercent(percent); });
    window.MenuAction(ID_TEMPO_100)->setChecked(true);
    // Another tab's text: its own notes, from the next tick on.
    QObject::connect(window.TabStrip(), &QTabWidget::currentChanged, &p->guard, [p] {
        p->follower.Clear();
        p->FollowNotes();
    });
}

// The export items of the File menu and the sound font item of the Settings menu.
void ConnectExportCommands(CDiduVavuzDlg& window, Playback* p) {
    IWindowOps& win = window;
    window.ConnectCommand(ID_EXPORT_MIDI, [p, &win] { OnExportMidi(p->controller, win); });
    window.ConnectCommand(ID_EXPORT_WAV, [p, &win] {
        OnExportWav(p->controller, win, p->progress, p->soundFont, RenderMidiToWav);
    });
    window.ConnectCommand(ID_SOUND_FONT, [p, &window] {
        const std::optional<std::string> chosen = ChooseSoundFont(window);
        if (!chosen)
            return;
        CreateSettingsFolder(window.SettingsFile()); // the first setting saved may create it
        WriteSoundFontSetting(window.SettingsFile(), *chosen);
        p->soundFont = *chosen;
        p->controller.UseSoundFont(*chosen);
    });
}

} // namespace

CPlaybackController& ConnectPlaybackCommands(CDiduVavuzDlg& window, std::unique_ptr<ISequencer> sequencer) {
    auto playback = std::make_shared<Playback>(window, std::move(sequencer));
    Playback* p = playback.get();
    window.KeepAlive(std::move(playback));

    QObject::connect(&p->view.timer, &QTimer::timeout, [p] {
        p->controller.OnPlaybackTimer();
        p->PollSoon();
    });
    p->view.endWait.setSingleShot(true);
    QObject::connect(&p->view.endWait, &QTimer::timeout, [p] {
        p->view.OnEndWait();
        p->PollSoon();
    });
    QObject::connect(window.PositionSlider(), &QSlider::sliderMoved,
                     [p](int pos) { p->view.OnSliderDragged(pos); });
    QObject::connect(&p->pump, &QTimer::timeout, [p] {
        if (!p->controller.Player().Sequencer().Poll())
            p->pump.stop();
        p->FollowNotes();
    });
    p->controller.OnInitDialog();
    // The synthesizer and its sound font load now, in the background, not at the first play.
    p->soundFont = ReadSoundFontSetting(window.SettingsFile());
    p->controller.UseSoundFont(p->soundFont);
    ConnectExportCommands(window, p);

    window.ConnectCommand(ID_PLAY, [p] {
        p->controller.OnPlayCommand();
        p->PollSoon();
    });
    window.ConnectCommand(ID_STOP, [p] {
        p->controller.OnStopCommand();
        p->PollSoon();
    });
    ConnectPracticeCommands(window, p);
    window.AddShutdownStep([p] {
        p->view.timer.stop();
        p->view.endWait.stop();
        p->pump.stop();
        p->controller.OnDestroy();
    });
    return p->controller;
}

} // namespace zezi
