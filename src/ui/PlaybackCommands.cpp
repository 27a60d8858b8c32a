// The main window and a sequencer in; play, stop, playback timer, notifications and clean-up connected out.
#include "ui/PlaybackCommands.h"

#include "output/PlaybackController.h"
#include "ui/CDiduVavuzDlg.h"
#include "ui/CScoreBox.h"
#include "ui/ControlIds.h"
#include "ui/NoteFollow.h"
#include "ui/ScoreText.h"

#include <QAction>
#include <QCheckBox>
#include <QSlider>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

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
    void StartPlaybackTimer() override { Timer.start(kPlaybackTimerMs); }
    void StopPlaybackTimer() override { Timer.stop(); }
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
    void Wait(int milliseconds) override { QThread::msleep(static_cast<unsigned long>(milliseconds)); }

    QTimer Timer; // the playback timer: every 50 ms, only while playing

private:
    CDiduVavuzDlg& window_;
};

// The tempo menu items, in order, and the percent each stands for.
constexpr std::pair<int, int> kTempoItems[] = {
    {ID_TEMPO_50, 50}, {ID_TEMPO_75, 75}, {ID_TEMPO_100, 100}, {ID_TEMPO_125, 125}, {ID_TEMPO_150, 150},
};

// Everything playback keeps for as long as the window lives.
struct Playback {
    Playback(CDiduVavuzDlg& window, std::unique_ptr<ISequencer> sequencer)
        : window(window), view(window), controller(window.Workspace(), window, view, std::move(sequencer)),
          follower(*window.ScoreBox()) {}

    // After every command the sequencer may have started playing or have notifications waiting.
    void PollSoon() {
        if (!pump.isActive())
            pump.start(kNotifyPollMs);
        FollowNotes();
    }

    // The current tab's sounding notes lit while something plays or is paused.
    void FollowNotes() {
        const int state = controller.Player().State;
        if (state == 2 || state == 3)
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
    QTimer pump;   // the sequencer's own poll, which delivers its notifications on this thread
    QObject guard; // last, so that it goes first: connections to the window's controls end with it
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
        ID_LOOP_PLAY, [p] { p->controller.LoopWindow = p->window.MenuAction(ID_LOOP_PLAY)->isChecked(); });
    window.ConnectCommand(ID_PLAY_PART_ONLY, [p] {
        p->controller.OnlyCurrentPart = p->window.MenuAction(ID_PLAY_PART_ONLY)->isChecked();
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

} // namespace

CPlaybackController& ConnectPlaybackCommands(CDiduVavuzDlg& window, std::unique_ptr<ISequencer> sequencer) {
    auto playback = std::make_shared<Playback>(window, std::move(sequencer));
    Playback* p = playback.get();
    window.KeepAlive(std::move(playback));

    QObject::connect(&p->view.Timer, &QTimer::timeout, [p] {
        p->controller.OnPlaybackTimer();
        p->PollSoon();
    });
    QObject::connect(&p->pump, &QTimer::timeout, [p] {
        if (!p->controller.Player().Sequencer().Poll())
            p->pump.stop();
        p->FollowNotes();
    });
    p->controller.OnInitDialog();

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
        p->view.Timer.stop();
        p->pump.stop();
        p->controller.OnDestroy();
    });
    return p->controller;
}
