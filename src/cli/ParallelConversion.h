// The whole workspace in; every candidate part converted as ConvertWorkspace converts it, and the
// MIDI file built as BuildMidiFile builds it, with the parts shared out over several threads, out.
// For zezi-cli, which has no window thread to keep.
#pragma once

#include "output/MidiFileWriter.h"
#include "workspace/CPartWorkspace.h"
#include "workspace/WindowOps.h"

// Same parts, same converter input, same error counts, start offset and flags as ConvertWorkspace;
// each part's converter runs on one worker thread at a time. Returns the number of parts converted.
int ConvertWorkspaceInParallel(CPartWorkspace& workspace, IWindowOps& window, unsigned maxThreads = 0);

// The same bytes and writer state as BuildMidiFile; each track is written on a worker thread.
MidiBytes BuildMidiFileInParallel(CPartWorkspace& workspace, unsigned maxThreads = 0);
