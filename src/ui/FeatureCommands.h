// The main window in; the commands whose logic lives in the file and output layers connected to it out.
#pragma once

#include "output/ISequencer.h"

#include <memory>

namespace zezi {

class CDiduVavuzDlg;
struct StartRequest;

// Score files (open, save, save as, dropped files), project files, the error check, play and stop,
// and the piano roll.
// Each connection enables the command's menu item, key and button. Playback uses the sequencer
// given, or the FluidSynth one when none is.
void ConnectFeatureCommands(CDiduVavuzDlg& window, std::unique_ptr<ISequencer> sequencer = nullptr);

// The files of the command line, once the window is up: score files as a drop of them onto the
// window, a project as Open Project does after its dialog (nothing is edited yet, so nothing asks
// first). Relative paths are taken from the working directory.
void OpenStartFiles(CDiduVavuzDlg& window, const StartRequest& request);

} // namespace zezi
