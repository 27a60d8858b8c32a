// The whole workspace in; its parts converted and its MIDI file built on worker threads out.
#pragma once

// For zezi-cli, which has no window thread to keep: the results equal those of ConvertWorkspace and
// BuildMidiFile, the parts being shared out over several threads.

#include "output/MidiFileWriter.h"
#include "workspace/CPartWorkspace.h"
#include "workspace/WindowOps.h"

// Same parts, same converter input, same error counts, start offset and flags as ConvertWorkspace;
// each part's converter runs on one worker thread at a time. Returns the number of parts converted.
int ConvertWorkspaceInParallel(CPartWorkspace& workspace, IWindowOps& window, unsigned maxThreads = 0);

// The same bytes and writer state as BuildMidiFile; each track is written on a worker thread.
MidiBytes BuildMidiFileInParallel(CPartWorkspace& workspace, unsigned maxThreads = 0);
