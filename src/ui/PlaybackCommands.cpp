// The main window and a sequencer in; play, stop, playback timer, notifications and clean-up connected out.
#include "ui/PlaybackCommands.h"

#include "output/PlaybackController.h"
#include "ui/CDiduVavuzDlg.h"
#include "ui/ControlIds.h"

#include <QCheckBox>
#include <QSlider>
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

// Everything playback keeps for as long as the window lives.
struct Playback {
    Playback(CDiduVavuzDlg& window, std::unique_ptr<ISequencer> sequencer)
        : view(window), controller(window.Workspace(), window, view, std::move(sequencer)) {}

    // After every command the sequencer may have started playing or have notifications waiting.
    void PollSoon() {
        if (!pump.isActive())
            pump.start(kNotifyPollMs);
    }

    CPlaybackView view;
    CPlaybackController controller;
    QTimer pump; // the sequencer's own poll, which delivers its notifications on this thread
};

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
    window.AddShutdownStep([p] {
        p->view.Timer.stop();
        p->pump.stop();
        p->controller.OnDestroy();
    });
    return p->controller;
}
