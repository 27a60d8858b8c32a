// Play, stop, timer and notification events in; sequencer commands, file rewrites and control changes out.
#include "output/PlaybackController.h"

#include "files/FileService.h"
#include "output/MidiFileWriter.h"
#include "output/WorkspaceConversion.h"

#include <algorithm>

CPlaybackController::CPlaybackController(CPartWorkspace& workspace, IWindowOps& window, IPlaybackView& view,
                                         std::unique_ptr<ISequencer> sequencer)
    : workspace_(workspace), window_(window), view_(view), player_(std::move(sequencer)) {}

void CPlaybackController::OnInitDialog() {
    player_.SetNotifyWindow([this](int flags) { OnSequencerNotify(flags); });
    view_.SetSliderMax(100);
    view_.MoveSlider(0, true);
    view_.SetLastPos(0);
}

int CPlaybackController::ApplyRewriteRule() {
    if (!workspace_.AnyNeedsConversion() && !workspace_.AnyNeedsRewrite())
        return 1; // the file written last is played again
    if (workspace_.AnyNeedsConversion() && ConvertWorkspace(workspace_, window_) == 0)
        return 0;
    // When the folder cannot be made the path is empty and the writer shows its own message.
    return WriteMidiFile(workspace_, window_, TempMidiFile()) == 1 ? 1 : 0;
}

int CPlaybackController::OpenTempFile() {
    // The sequencer's command splits words at blanks: a path with blanks stands in quotes.
    const std::string path = TempMidiFile();
    return player_.Open(path.find_first_of(" \t") == std::string::npos ? path : "\"" + path + "\"");
}

void CPlaybackController::OnPlayCommand() {
    switch (player_.State) {
    case 0:
    case 1:
        if (StartPlayback()) {
            view_.SetPlayButtonIcon(kPauseIcon);
            view_.StartPlaybackTimer();
        }
        break;
    case 2:
        if (player_.Pause()) {
            view_.SetPlayButtonIcon(kPlayIcon);
            view_.StopPlaybackTimer();
        }
        break;
    case 3:
        if (ResumePlayback()) {
            view_.SetPlayButtonIcon(kPauseIcon);
            view_.StartPlaybackTimer();
        }
        break;
    default:
        break;
    }
}

int CPlaybackController::StartPlayback() {
    if (workspace_.Solo == kNoSolo) {
        bool any = false;
        for (int i = 0; i < CPartWorkspace::Count && !any; ++i) {
            const CPartRecord& part = workspace_.Part(i);
            any = part.Session == 1 && !part.Text().empty();
        }
        if (!any)
            return 0;
    } else if (workspace_.Solo >= 0 && workspace_.Solo < CPartWorkspace::Count &&
               workspace_.Part(workspace_.Solo).Text().empty()) {
        workspace_.SetSolo(kNoSolo);
        view_.SetSoloBox(false);
        return 0;
    }
    if (!ApplyRewriteRule())
        return 0;
    ReportConversionWarnings(workspace_, window_);
    if (!OpenTempFile())
        return 0;
    const int from = nextStart_;
    nextStart_ = 0;
    if (from > 0)
        ShowStartOnSlider(from);
    return player_.Play(from);
}

void CPlaybackController::ShowStartOnSlider(int from) {
    const int length = player_.GetLength();
    if (length >= 0)
        view_.SetSliderMax(length);
    view_.MoveSlider(from, false);
    view_.SetLastPos(from);
}

void CPlaybackController::SeekTo(int position) {
    position = std::max(0, position);
    if (player_.State == 2 || player_.State == 3) {
        // The slider holds the position between timer ticks: it must reach that far.
        const int length = player_.GetLength();
        if (length >= 0) {
            view_.SetSliderMax(length);
            position = std::min(position, length);
        }
    }
    switch (player_.State) {
    case 2:
        view_.MoveSlider(position, false);
        view_.SetLastPos(position);
        player_.Play(position);
        break;
    case 3:
        view_.MoveSlider(position, true);
        view_.SetLastPos(position);
        break;
    default:
        nextStart_ = position;
        break;
    }
}

int CPlaybackController::CursorPosition() const {
    return player_.State == 2 || player_.State == 3 ? view_.LastPos() : nextStart_;
}

int CPlaybackController::CloseForResume() {
    if (!player_.Send(std::string("stop ") + kSequencerAlias))
        return 0;
    player_.State = 1;
    if (!player_.Send(std::string("close ") + kSequencerAlias))
        return 0;
    player_.State = 0;
    return 1;
}

int CPlaybackController::ResumePlayback() {
    // Closing and opening again lets settings changed during the pause be heard.
    if (!CloseForResume() || !ApplyRewriteRule() || !OpenTempFile())
        return 0;
    const int from = view_.ReadSlider();
    view_.SetLastPos(from);
    return player_.Play(from);
}

void CPlaybackController::OnStopCommand() {
    if (player_.Send(std::string("stop ") + kSequencerAlias))
        player_.State = 1;
    if (player_.Send(std::string("close ") + kSequencerAlias))
        player_.State = 0;
    view_.SetPlayButtonIcon(kPlayIcon);
    view_.StopPlaybackTimer();
    view_.MoveSlider(0, true);
    view_.SetLastPos(0);
    nextStart_ = 0;
}

int CPlaybackController::OnSequencerNotify(int flags) {
    if (flags == kNotifySuccessful) {
        player_.State = 1;
        view_.Wait(kEndOfPlayWaitMs);
        if (player_.Send(std::string("close ") + kSequencerAlias))
            player_.State = 0;
    }
    const int mode = player_.GetMode();
    if (mode != SEQ_MODE_PLAYING && mode != SEQ_MODE_SEEKING) {
        view_.SetPlayButtonIcon(kPlayIcon);
        view_.StopPlaybackTimer();
    }
    if (player_.State == 0 || player_.State == 1) {
        view_.MoveSlider(0, true);
        view_.SetLastPos(0);
    }
    return 1;
}

void CPlaybackController::OnPlaybackTimer() {
    const int mode = player_.GetMode();
    if (mode != SEQ_MODE_PLAYING && mode != SEQ_MODE_SEEKING) {
        view_.StopPlaybackTimer();
        return;
    }
    const int slider = view_.ReadSlider();
    if (slider != view_.LastPos()) {
        // The user moved the slider: the sequencer continues from there.
        view_.SetLastPos(slider);
        player_.Play(slider);
        return;
    }
    const int length = player_.GetLength();
    if (length < 0)
        return;
    view_.SetSliderMax(length);
    const int position = player_.GetPosition();
    if (position < 0)
        return;
    if (player_.GetMode() != SEQ_MODE_SEEKING)
        view_.MoveSlider(position, false);
    view_.SetLastPos(position);
}

void CPlaybackController::OnDestroy() {
    if (player_.Send("close all"))
        player_.State = 0;
    // The run's folder goes with the controller; the file goes now, as the sequencer let it go.
    if (!runFolder_.Folder().empty())
        DeleteFile(TempMidiFile());
}
