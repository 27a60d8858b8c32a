// Play, stop, timer and notification events in; sequencer commands, file rewrites and control changes out.
#include "output/PlaybackController.h"

#include "files/FileService.h"
#include "output/MidiFileWriter.h"
#include "output/WorkspaceConversion.h"

#include <algorithm>
#include <cstdio>

namespace zezi {

namespace {

// Whole seconds are kept and the rest dropped: 42900 ms gives 0:42. Zero and negative times give
// 0:00. There is no hours field, so 3600000 ms gives 60:00.
std::string MinutesAndSeconds(int ms) {
    const int seconds = ms > 0 ? ms / 1000 : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

} // namespace

std::string PlayTimeText(int positionMs, int lengthMs) {
    return MinutesAndSeconds(positionMs) + " / " + MinutesAndSeconds(lengthMs);
}

CPlaybackController::CPlaybackController(CPartWorkspace& workspace, IWindowOps& window, IPlaybackView& view,
                                         std::unique_ptr<ISequencer> sequencer)
    : workspace_(workspace), window_(window), view_(view), player_(std::move(sequencer)) {}

void CPlaybackController::OnInitDialog() {
    // The callback holds this controller's address, so the controller must not move or go away
    // while the player can still notify.
    player_.SetNotifyWindow([this](int flags) { OnSequencerNotify(flags); });
    view_.SetSliderMax(100);
    view_.MoveSlider(0, true);
    view_.SetLastPos(0);
    view_.ShowPlayTime(0, 0);
}

// NeedsConversion leads to a conversion and a write, NeedsRewrite alone to a write only. A
// conversion that returns 0 ends here, before the file is written.
int CPlaybackController::ApplyRewriteRule() {
    if (!workspace_.AnyNeedsConversion() && !workspace_.AnyNeedsRewrite())
        return 1; // the file written last is played again
    if (workspace_.AnyNeedsConversion() && ConvertWorkspace(workspace_, window_) == 0)
        return 0;
    // When the folder cannot be made the path is empty and the writer shows its own message.
    return WriteMidiFile(workspace_, window_, RunFile(kTempMidiFile)) == 1 ? 1 : 0;
}

int CPlaybackController::OpenInSequencer(const char* name) {
    return player_.Open(RunFile(name));
}

// True tells the calling command to return at once: it has been queued, and FinishEndOfPlay calls
// it again after clearing endWait_, so the second call goes through.
bool CPlaybackController::DeferredDuringWait(void (CPlaybackController::*command)()) {
    if (!endWait_)
        return false;
    deferred_.push_back(command);
    return true;
}

void CPlaybackController::ReportSoundFailure() {
    const std::string why = player_.Sequencer().ErrorText(player_.LastError());
    if (!why.empty())
        window_.MessageBox("音を出せませんでした。\n" + why, "ABC再生", MsgIcon::Error, MsgButtons::Ok);
}

void CPlaybackController::OnPlayCommand() {
    if (DeferredDuringWait(&CPlaybackController::OnPlayCommand))
        return;
    switch (player_.State) {
    case PlayerState::Closed:
    case PlayerState::Stopped:
        if (StartPlayback()) {
            view_.SetPlayButtonIcon(kPauseIcon);
            view_.StartPlaybackTimer();
        }
        break;
    case PlayerState::Playing:
        // Icon and timer change only after the player has accepted the command, so a refused pause
        // leaves the controls as they were.
        if (player_.Pause()) {
            view_.SetPlayButtonIcon(kPlayIcon);
            view_.StopPlaybackTimer();
        }
        break;
    case PlayerState::Paused:
        if (ResumePlayback()) {
            view_.SetPlayButtonIcon(kPauseIcon);
            view_.StartPlaybackTimer();
        }
        break;
    }
}

int CPlaybackController::PrepareFile() {
    if (!HasSomethingToPlay(workspace_)) {
        // An empty solo part lets go of its solo, so the next play plays the included parts.
        if (workspace_.Solo != kNoSolo) {
            // The box is set without running its handler, so the workspace has to be told
            // separately. This play still returns 0; only the next one uses the included parts.
            workspace_.SetSolo(kNoSolo);
            view_.SetSoloBox(false);
        }
        return 0;
    }
    if (!ApplyRewriteRule())
        return 0;
    // Reached also when the file on disk was still current and nothing was written.
    ReportConversionWarnings(workspace_, window_);
    return 1;
}

// Leaves the icon and timer to OnPlayCommand, which sets them only on a result of 1.
int CPlaybackController::StartPlayback() {
    if (!PrepareFile())
        return 0;
    file_ = kTempMidiFile;
    // This play runs to the end of the file. A window left from a selection would cut it short
    // after a pause, since ResumePlayback goes through PlayAt.
    playWindow_.reset();
    if (!OpenInSequencer(kTempMidiFile)) {
        ReportSoundFailure();
        return 0;
    }
    SendTempo();
    // Taken and cleared before playing, so the chosen start serves one play even if Play fails. A
    // failure to prepare or open the file returns earlier and keeps it.
    const int from = nextStart_;
    nextStart_ = 0;
    if (from > 0)
        ShowStartOnSlider(from);
    if (player_.Play(from))
        return 1;
    ReportSoundFailure();
    return 0;
}

std::optional<std::string> CPlaybackController::FileToExport() {
    std::string bytes;
    if (!PrepareFile() || !ReadWholeFile(RunFile(kTempMidiFile), bytes))
        return std::nullopt;
    return bytes;
}

void CPlaybackController::UseSoundFont(const std::string& path) {
    player_.Sequencer().UseSoundFont(path);
}

// The range is set before the slider moves, so that it can reach the start. A negative length is
// not used: the previous range and lengthMs_ stay.
void CPlaybackController::ShowStartOnSlider(int from) {
    const int length = player_.GetLength();
    if (length >= 0) {
        view_.SetSliderMax(length);
        lengthMs_ = length;
    }
    view_.MoveSlider(from, false);
    view_.SetLastPos(from);
    view_.ShowPlayTime(from, lengthMs_);
}

// A position below 0 becomes 0, and during a play one past the end becomes the length: with 195000
// ms, 200000 becomes 195000. For a later start the upper limit is not applied.
void CPlaybackController::SeekTo(int position) {
    position = std::max(0, position);
    if (player_.InPlay()) {
        // The slider holds the position between timer ticks: it must reach that far.
        const int length = player_.GetLength();
        if (length >= 0) {
            view_.SetSliderMax(length);
            lengthMs_ = length;
            position = std::min(position, length);
        }
    }
    switch (player_.State) {
    case PlayerState::Playing:
        view_.MoveSlider(position, false);
        // LastPos must match the slider, or the next timer tick would take this move for the
        // user's and seek again.
        view_.SetLastPos(position);
        view_.ShowPlayTime(position, lengthMs_);
        PlayAt(position);
        break;
    case PlayerState::Paused:
        // No command goes to the sequencer here; ResumePlayback reads its start from the slider.
        view_.MoveSlider(position, true);
        view_.SetLastPos(position);
        view_.ShowPlayTime(position, lengthMs_);
        break;
    default:
        nextStart_ = position;
        break;
    }
}

int CPlaybackController::CursorPosition() const {
    return player_.InPlay() ? view_.LastPos() : nextStart_;
}

// Close is tried only if Stop succeeded, unlike OnStopCommand, which closes in either case.
int CPlaybackController::CloseForResume() {
    return player_.Stop() && player_.Close() ? 1 : 0;
}

int CPlaybackController::ResumePlayback() {
    // Closing and opening again lets settings changed during the pause be heard.
    if (!CloseForResume())
        return 0;
    // Taken from the open file, not from onlyCurrentPart, so changing that option during a pause
    // does not switch files. Comparing pointers works because file_ is only given one of the two
    // constants.
    const bool partAlone = file_ == kPartMidiFile;
    if (!(partAlone ? PreparePartFile() : ApplyRewriteRule()))
        return 0;
    if (!OpenInSequencer(file_)) {
        ReportSoundFailure();
        return 0;
    }
    SendTempo();
    const int from = view_.ReadSlider();
    view_.SetLastPos(from);
    if (PlayAt(from))
        return 1;
    ReportSoundFailure();
    return 0;
}

void CPlaybackController::OnStopCommand() {
    if (DeferredDuringWait(&CPlaybackController::OnStopCommand))
        return;
    player_.Stop();
    player_.Close(); // whatever the stop gave
    playWindow_.reset();
    ShowStopped();
}

void CPlaybackController::ShowStopped() {
    view_.SetPlayButtonIcon(kPlayIcon);
    view_.StopPlaybackTimer();
    view_.MoveSlider(0, true);
    view_.SetLastPos(0);
    view_.ShowPlayTime(0, lengthMs_);
    nextStart_ = 0;
}

int CPlaybackController::OnSequencerNotify(int flags) {
    if (flags == kNotifySuccessful && playWindow_ && loopWindow) {
        // The window played to its end: once more from its start, without the pause of an end.
        view_.SetLastPos(playWindow_->from);
        view_.MoveSlider(playWindow_->from, false);
        view_.ShowPlayTime(playWindow_->from, lengthMs_);
        // If the repeat cannot start, control falls through and the window ends like any other
        // finished play.
        if (PlayAt(playWindow_->from))
            return 1;
    }
    if (flags == kNotifySuccessful) {
        playWindow_.reset();
        // The last notes ring out before the device is closed; commands given meanwhile run after.
        player_.PlayedToEnd();
        // Set before the wait is requested, because FinishEndOfPlay does nothing without it.
        endWait_ = true;
        view_.AfterWait(kEndOfPlayWaitMs, [this] { FinishEndOfPlay(); });
        return 1;
    }
    TidyAfterNotify();
    return 1;
}

// Called by the wait's callback, and directly by the practice commands to end the wait early.
void CPlaybackController::FinishEndOfPlay() {
    if (!endWait_)
        return; // cut short already, or the window is going
    // Cleared before the queued commands run, otherwise DeferredDuringWait would queue them again.
    endWait_ = false;
    player_.Close();
    TidyAfterNotify();
    // The loop walks its own list, so a command that adds to deferred_ cannot disturb it. Commands
    // run in the order given.
    const auto commands = std::move(deferred_);
    deferred_.clear();
    for (auto command : commands)
        (this->*command)();
}

// The icon follows the device's mode, the slider the player's own state. A notification that
// arrives while the device plays again therefore leaves the pause icon and timer alone.
void CPlaybackController::TidyAfterNotify() {
    const int mode = player_.GetMode();
    if (mode != SEQ_MODE_PLAYING && mode != SEQ_MODE_SEEKING) {
        view_.SetPlayButtonIcon(kPlayIcon);
        view_.StopPlaybackTimer();
    }
    if (!player_.InPlay()) {
        view_.MoveSlider(0, true);
        view_.SetLastPos(0);
        view_.ShowPlayTime(0, lengthMs_);
    }
}

void CPlaybackController::OnPlaybackTimer() {
    if (endWait_)
        return; // the device is about to close
    const int mode = player_.GetMode();
    if (mode != SEQ_MODE_PLAYING && mode != SEQ_MODE_SEEKING) {
        view_.StopPlaybackTimer();
        return;
    }
    const int slider = view_.ReadSlider();
    // Code that moves the slider also sets LastPos, so a difference means a drag: LastPos 12000
    // with the slider at 30000 plays on from 30000.
    if (slider != view_.LastPos()) {
        // The user moved the slider: the sequencer continues from there.
        view_.SetLastPos(slider);
        PlayAt(slider);
        view_.ShowPlayTime(slider, lengthMs_);
        return;
    }
    const int length = player_.GetLength();
    // A negative length or position ends the tick, and the time shown stays as it was.
    if (length < 0)
        return;
    view_.SetSliderMax(length);
    lengthMs_ = length;
    const int position = player_.GetPosition();
    if (position < 0)
        return;
    if (player_.GetMode() != SEQ_MODE_SEEKING)
        view_.MoveSlider(position, false);
    view_.SetLastPos(position);
    view_.ShowPlayTime(position, length);
}

// Clearing endWait_ and the queue first keeps a late wait callback from touching the player or
// running commands. The folder is checked before RunFile is called, since RunFile would create it.
void CPlaybackController::OnDestroy() {
    endWait_ = false;
    deferred_.clear();
    player_.CloseAll();
    // The run's folder goes with the controller; the files go now, as the sequencer let them go.
    if (!runFolder_.Folder().empty()) {
        DeleteFile(RunFile(kTempMidiFile));
        DeleteFile(RunFile(kPartMidiFile));
    }
}

int CPlaybackController::PlayAt(int from) {
    return playWindow_ ? player_.Play(from, playWindow_->to) : player_.Play(from);
}

// SetSpeed takes tenths of a percent: 75 % is sent as 750. evenAtFullSpeed is for a device already
// open at another speed, which needs the command to return to 100 %.
void CPlaybackController::SendTempo(bool evenAtFullSpeed) {
    // A freshly opened device plays at the file's own tempo: 100 % needs no command then.
    if (tempoPercent_ != 100 || evenAtFullSpeed)
        player_.SetSpeed(tempoPercent_ * 10);
}

// Out-of-range values are clamped, so 200 becomes 150. With the player closed the value is only
// stored, and goes out after the next open.
void CPlaybackController::SetTempoPercent(int percent) {
    const int clamped = std::clamp(percent, kMinTempoPercent, kMaxTempoPercent);
    if (clamped == tempoPercent_)
        return;
    tempoPercent_ = clamped;
    if (player_.State != PlayerState::Closed)
        SendTempo(true);
}

void CPlaybackController::ConvertCurrentIfChanged() {
    CPartRecord& part = workspace_.Current();
    if (!part.NeedsConversion || part.Text().empty())
        return;
    auto input = std::make_unique<PartInput>(); // 20 KB: kept off the stack
    ConvertCandidatePart(part, part.Converter(), *input);
    // The ensemble's file still holds the part's earlier conversion; this flag makes
    // ApplyRewriteRule write it again.
    part.NeedsRewrite = 1;
}

// Unlike the ensemble's file, this one is written on each call, with no check for changes.
int CPlaybackController::PreparePartFile() {
    CPartRecord& part = workspace_.Current();
    if (part.Text().empty())
        return 0;
    ConvertCurrentIfChanged();
    return WritePartMidiFile(part, window_, RunFile(kPartMidiFile));
}

int CPlaybackController::OpenAndPlay(const char* file, int from, std::optional<PlayWindow> window) {
    // Both are set before opening because PlayAt, ResumePlayback and the loop in OnSequencerNotify
    // read them. On failure the callers clear the window through FailPractice.
    file_ = file;
    playWindow_ = window;
    if (!OpenInSequencer(file)) {
        ReportSoundFailure();
        return 0;
    }
    SendTempo();
    ShowStartOnSlider(from);
    if (PlayAt(from))
        return 1;
    ReportSoundFailure();
    return 0;
}

int CPlaybackController::FailPractice() {
    if (player_.State != PlayerState::Closed)
        player_.Close();
    playWindow_.reset();
    ShowStopped();
    return 0;
}

int CPlaybackController::PlayFromCursor(std::uint32_t pos) {
    // This also runs commands queued during the wait; a play they start is stopped and closed just
    // below.
    FinishEndOfPlay(); // a new play needs no ring-out of the last one
    if (player_.State != PlayerState::Closed && !CloseForResume())
        return 0;
    if (!PrepareFile())
        return FailPractice();
    // NoteStartTime gives nothing while NeedsConversion is set, so the current part must be
    // converted before its notes are looked up.
    ConvertCurrentIfChanged();
    const std::optional<int> from = NoteStartTime(workspace_.Current(), pos);
    if (!from || !OpenAndPlay(kTempMidiFile, *from, std::nullopt))
        return FailPractice();
    return 1;
}

int CPlaybackController::PlaySelection(std::uint32_t start, std::uint32_t end) {
    // An empty or reversed selection returns before a running play is touched.
    if (start >= end)
        return 0;
    FinishEndOfPlay(); // a new play needs no ring-out of the last one
    if (player_.State != PlayerState::Closed && !CloseForResume())
        return 0;
    if (!(onlyCurrentPart ? PreparePartFile() : PrepareFile()))
        return FailPractice();
    ConvertCurrentIfChanged();
    // Selected notes sounding at 2000 to 2400 and 2400 to 3000 ms give a window from 2000 to 3000.
    // A selection that touches no note gives none and ends in FailPractice.
    const std::optional<PlayWindow> window = SelectionWindow(workspace_.Current(), start, end);
    if (!window || !OpenAndPlay(onlyCurrentPart ? kPartMidiFile : kTempMidiFile, window->from, window))
        return FailPractice();
    return 1;
}

} // namespace zezi
