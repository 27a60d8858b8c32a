// A render of a MIDI file into a sound file in; how it ended out.
#pragma once

namespace zezi {

enum class RenderOutcome { Done, Cancelled, Failed };

} // namespace zezi
