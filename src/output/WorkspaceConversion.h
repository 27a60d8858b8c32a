// The whole workspace in; every candidate part converted (errors, start offset) and the warnings report out.
#pragma once

#include "engine/Records.h"
#include "workspace/CPartWorkspace.h"
#include "workspace/WindowOps.h"

#include <string>

namespace zezi {

// Milliseconds added to the first event of every converted part.
inline constexpr unsigned kPartStartOffsetMs = 500;

// The per-part steps of the pass, for callers that share the conversions out (zezi-cli's threads).
// IsConversionCandidate clears the part's WarningCount and says whether it is converted; an empty
// part is not, and loses its include flag. ConvertCandidatePart converts it: error count, start
// offset, NeedsConversion cleared. scratch is reused between parts (20 KB, kept off the stack).
// The converter is the part's own, or one the caller reuses part after part (its event list is
// then the part's until the next conversion).
bool IsConversionCandidate(CPartWorkspace& workspace, int index);
void ConvertCandidatePart(CPartRecord& part, CScoreConverter& converter, PartInput& scratch);

// What playback checks before it converts: the solo part, else some included part, has text.
bool HasSomethingToPlay(const CPartWorkspace& workspace);

// Converts every part that may be played (all parts without a solo, else the solo part alone),
// stores each part's error count and sets the include box from the current part. Returns the
// number of parts converted; 0 means nothing to play. The current part is unchanged.
int ConvertWorkspace(CPartWorkspace& workspace, IWindowOps& window);

// Converts only the parts whose text or instrument changed since their last conversion, of those
// a conversion pass would convert (without a solo part every part, else the solo part), skipping
// empty parts. Each converted part is marked for a rewrite of the MIDI file, so that the next
// playback writes what it now holds. Include flags and other parts' error counts stay as they
// are. Returns the number of parts converted.
int ConvertChangedParts(CPartWorkspace& workspace);

// The line naming the tabs that the channel rule leaves out of the file (melodic parts beyond the
// fifteenth); empty when every part to be played has a channel.
std::string LeftOutPartsLine(const CPartWorkspace& workspace);
// The warnings text naming every part with errors from the last conversion, followed by the
// left-out line; empty when there is neither.
std::string ConversionWarningsText(const CPartWorkspace& workspace);
// Shows that text in a warning box when it is not empty.
void ReportConversionWarnings(const CPartWorkspace& workspace, IWindowOps& window);

} // namespace zezi
