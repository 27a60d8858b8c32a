// The play's MIDI file and a chosen name in; that file, or its sound rendered as WAV, written out.
#include "output/ExportCommands.h"

#include "files/FileKinds.h"
#include "files/FileService.h"

namespace zezi {

namespace {

void ReportFailure(IWindowOps& window, FileKind kind, const std::string& text) {
    window.MessageBox(text, TextsOf(kind).saveCaption, MsgIcon::Error, MsgButtons::Ok);
}

// The file a play would play and the name to export it under; nothing when there is nothing to
// play or the dialog was cancelled.
struct ExportJob {
    std::string file;
    FileChoice choice;
};

std::optional<ExportJob> PrepareExport(CPlaybackController& playback, IWindowOps& window, FileKind kind) {
    std::optional<std::string> file = playback.FileToExport();
    if (!file)
        return std::nullopt;
    FileDialogRequest request;
    request.save = true;
    request.initialName = PatternName(kind);
    request.defaultExtension = TextsOf(kind).extension;
    request.filters = FiltersOf(kind);
    std::optional<FileChoice> choice = window.FileDialog(request);
    if (!choice)
        return std::nullopt;
    return ExportJob{std::move(*file), std::move(*choice)};
}

} // namespace

void OnExportMidi(CPlaybackController& playback, IWindowOps& window) {
    const std::optional<ExportJob> job = PrepareExport(playback, window, FileKind::MidiExport);
    if (!job)
        return;
    std::string reason;
    // Written whole or not at all: a failed write leaves no partial file under the name.
    if (!SaveWholeFile(job->choice.path, job->file, &reason))
        ReportFailure(window, FileKind::MidiExport,
                      "ファイル「" + job->choice.fileName + "」に書き込めません（" + reason + "）。");
}

void OnExportWav(CPlaybackController& playback, IWindowOps& window, IProgressRunner& progress,
                 const std::string& soundFont, const WavRenderer& render) {
    const std::optional<ExportJob> job = PrepareExport(playback, window, FileKind::WavExport);
    if (!job)
        return;
    std::string failure;
    const RenderOutcome outcome = progress.Run(
        "「" + job->choice.fileName + "」に書き出しています...", [&](const IProgressRunner::Report& report) {
            return render(job->file, job->choice.path, soundFont, report, failure);
        });
    if (outcome == RenderOutcome::Failed)
        ReportFailure(window, FileKind::WavExport, failure);
}

std::optional<std::string> ChooseSoundFont(IWindowOps& window) {
    FileDialogRequest request;
    request.initialName = PatternName(FileKind::SoundFont);
    request.filters = FiltersOf(FileKind::SoundFont);
    const std::optional<FileChoice> choice = window.FileDialog(request);
    if (!choice)
        return std::nullopt;
    return choice->path;
}

} // namespace zezi
