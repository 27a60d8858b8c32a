// The main window and a sequencer in; play, stop, playback timer, notifications and clean-up connected out.
#pragma once

#include "output/ISequencer.h"

#include <memory>

namespace zezi {

class CDiduVavuzDlg;
class CPlaybackController;

// Play (F11, menu item, button 1002) and stop (F12, menu item, button 1005) over the given
// sequencer; a 50 ms timer moves the slider while playing and turns slider moves into seeks. When
// the window is destroyed the sequencer is closed and the temporary MIDI file deleted. Call after
// OnInitDialog. Also the practice commands: Shift+F11 from the cursor, Ctrl+F11 the selection,
// the loop, "this part only" and tempo items of the File menu; while playing, the current tab's
// sounding notes are lit in the score box. Returns the controller, which lives as long as the
// window, for the views that follow and seek playback.
CPlaybackController& ConnectPlaybackCommands(CDiduVavuzDlg& window, std::unique_ptr<ISequencer> sequencer);

} // namespace zezi
