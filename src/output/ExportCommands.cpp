// The play's MIDI file and a name the user chooses in; the MIDI file, or its sound rendered as WAV, written out.
#include "output/ExportCommands.h"

#include "files/FileService.h"

namespace {

const char* const kExportCaption = "書き出し";

std::optional<FileChoice> AskExportName(IWindowOps& window, const char* extension, const char* label) {
    FileDialogRequest request;
    request.save = true;
    request.initialName = std::string("*.") + extension;
    request.defaultExtension = extension;
    request.filters = {{label, std::string("*.") + extension}};
    return window.FileDialog(request);
}

void ReportFailure(IWindowOps& window, const std::string& text) {
    window.MessageBox(text, kExportCaption, MsgIcon::Error, MsgButtons::Ok);
}

} // namespace

void OnExportMidi(CPlaybackController& playback, IWindowOps& window) {
    const std::optional<std::string> file = playback.FileToExport();
    if (!file)
        return;
    const std::optional<FileChoice> choice = AskExportName(window, "mid", "MIDIファイル(*.mid)");
    if (!choice)
        return;
    std::string reason;
    // Written whole or not at all: a failed write leaves no partial file under the name.
    if (!WriteFileAtomic(choice->path, *file, &reason))
        ReportFailure(window, "ファイル「" + choice->fileName + "」に書き込めません（" + reason + "）。");
}

void OnExportWav(CPlaybackController& playback, IWindowOps& window, IProgressRunner& progress,
                 const std::string& soundFont) {
    const std::optional<std::string> file = playback.FileToExport();
    if (!file)
        return;
    const std::optional<FileChoice> choice = AskExportName(window, "wav", "WAVファイル(*.wav)");
    if (!choice)
        return;
    std::string failure;
    const RenderOutcome outcome =
        progress.Run("「" + choice->fileName + "」に書き出しています...", [&](const IProgressRunner::Report& report) {
            return RenderMidiToWav(*file, choice->path, soundFont, report, failure);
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
