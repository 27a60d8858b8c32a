// The main window in; the commands whose logic lives in the file and output layers connected to it out.
#pragma once

#include "output/ISequencer.h"

#include <memory>

class CDiduVavuzDlg;

// Score files (open, save, save as, dropped files), project files, the error check, play and stop,
// and the piano roll.
// Each connection enables the command's menu item, key and button. Playback uses the sequencer
// given, or the FluidSynth one when none is.
void ConnectFeatureCommands(CDiduVavuzDlg& window, std::unique_ptr<ISequencer> sequencer = nullptr);
