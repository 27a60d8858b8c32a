// The play's MIDI file and a chosen name in; that file, or its sound rendered as WAV, written out.
#include "output/ExportCommands.h"

#include "files/FileService.h"

namespace {

const char* const kExportCaption = "書き出し";

void ReportFailure(IWindowOps& window, const std::string& text) {
    window.MessageBox(text, kExportCaption, MsgIcon::Error, MsgButtons::Ok);
}

// The file a play would play and the name to export it under; nothing when there is nothing to
// play or the dialog was cancelled.
struct ExportJob {
    std::string file;
    FileChoice choice;
};

std::optional<ExportJob> PrepareExport(CPlaybackController& playback, IWindowOps& window,
                                       const char* extension, const char* label) {
    std::optional<std::string> file = playback.FileToExport();
    if (!file)
        return std::nullopt;
    FileDialogRequest request;
    request.save = true;
    request.initialName = std::string("*.") + extension;
    request.defaultExtension = extension;
    request.filters = {{label, std::string("*.") + extension}};
    std::optional<FileChoice> choice = window.FileDialog(request);
    if (!choice)
        return std::nullopt;
    return ExportJob{std::move(*file), std::move(*choice)};
}

} // namespace

void OnExportMidi(CPlaybackController& playback, IWindowOps& window) {
    const std::optional<ExportJob> job = PrepareExport(playback, window, "mid", "MIDIファイル(*.mid)");
    if (!job)
        return;
    std::string reason;
    // Written whole or not at all: a failed write leaves no partial file under the name.
    if (!SaveWholeFile(job->choice.path, job->file, &reason))
        ReportFailure(window, "ファイル「" + job->choice.fileName + "」に書き込めません（" + reason + "）。");
}

void OnExportWav(CPlaybackController& playback, IWindowOps& window, IProgressRunner& progress,
                 const std::string& soundFont, const WavRenderer& render) {
    const std::optional<ExportJob> job = PrepareExport(playback, window, "wav", "WAVファイル(*.wav)");
    if (!job)
        return;
    std::string failure;
    const RenderOutcome outcome = progress.Run(
        "「" + job->choice.fileName + "」に書き出しています...", [&](const IProgressRunner::Report& report) {
            return render(job->file, job->choice.path, soundFont, report, failure);
        });
    if (outcome == RenderOutcome::Failed)
        ReportFailure(window, failure);
}

std::optional<std::string> ChooseSoundFont(IWindowOps& window) {
    FileDialogRequest request;
    request.initialName = "*.sf2";
    request.filters = {{"音源ファイル(*.sf2;*.sf3)", "*.sf2;*.sf3"}};
    const std::optional<FileChoice> choice = window.FileDialog(request);
    if (!choice)
        return std::nullopt;
    return choice->path;
}
