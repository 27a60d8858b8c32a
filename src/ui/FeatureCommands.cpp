// The main window in; the commands whose logic lives in the file and output layers connected to it out.
#include "ui/FeatureCommands.h"

#include "files/Paths.h"
#include "files/ProjectFiles.h"
#include "files/ScoreFiles.h"
#include "output/ErrorCheck.h"
#include "sound/CFluidSequencer.h"
#include "ui/CDiduVavuzDlg.h"
#include "ui/CPianoRollWindow.h"
#include "ui/CommandLine.h"
#include "ui/ControlIds.h"
#include "ui/PlaybackCommands.h"

#include <memory>

namespace zezi {

// Binds each command to a small lambda that holds the workspace and the window by reference, so
// both must outlive the connections. The error check and playback need objects that live past this
// call: the checker is handed to the window, the sequencer to the playback controller, which the
// piano roll then shares. Start files take the same routes as opening by hand.
void ConnectFeatureCommands(CDiduVavuzDlg& window, std::unique_ptr<ISequencer> sequencer) {
    CPartWorkspace& ws = window.Workspace();
    IWindowOps& win = window;

    window.ConnectCommand(ID_FILE_OPEN_SCORE, [&ws, &win] { OnOpenScore(ws, win); });
    window.ConnectCommand(ID_FILE_SAVE_SCORE, [&ws, &win] { OnSaveScore(ws, win); });
    window.ConnectCommand(ID_FILE_SAVE_SCORE_AS, [&ws, &win] { OnSaveScoreAs(ws, win); });
    window.SetDropHandler(
        [&ws, &win](const std::vector<std::string>& paths) { OnDropFiles(ws, win, paths); });

    window.ConnectCommand(ID_FILE_OPEN_PROJECT, [&ws, &win] { OnOpenProject(ws, win); });
    window.ConnectCommand(ID_FILE_SAVE_PROJECT, [&ws, &win] { OnSaveProject(ws, win); });

    auto check = std::make_shared<CErrorCheck>();
    CErrorCheck* checker = check.get();
    // The raw pointer is taken before this move, because check is null afterwards while the lambda
    // below still needs the object.
    window.KeepAlive(std::move(check));
    window.ConnectCommand(ID_ERROR_CHECK, [&ws, &win, checker] { checker->OnErrorCheck(ws, win); });

    if (!sequencer)
        sequencer = std::make_unique<CFluidSequencer>();
    // Playback comes first because the piano roll is built on the controller it returns.
    CPlaybackController& playback = ConnectPlaybackCommands(window, std::move(sequencer));
    ConnectPianoRoll(window, playback);
}

void OpenStartFiles(CDiduVavuzDlg& window, const StartRequest& request) {
    const std::string folder = GetWorkingDirectory();
    // A project wins: when one is given, the score paths of the request are ignored.
    if (!request.project.empty()) {
        OpenProject(window.Workspace(), window, FileChoice{CombinePath(folder, request.project), ""});
        window.RefreshTitle();
        return;
    }
    std::vector<std::string> paths;
    for (const std::string& score : request.scores)
        paths.push_back(CombinePath(folder, score));
    OnDropFiles(window.Workspace(), window, paths);
}

} // namespace zezi
