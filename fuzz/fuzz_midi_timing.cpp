// libFuzzer target: arbitrary bytes as a MIDI file in; the timing read (tempo map, length, tick and time
// conversions) without a fault out.
#include "output/MidiTiming.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zezi {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto timing = ReadMidiTiming(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!timing)
        return 0;
    if (timing->division <= 0 || timing->tempos.empty() || timing->tempos.front().tick != 0)
        __builtin_trap();
    for (std::size_t i = 1; i < timing->tempos.size(); ++i)
        if (timing->tempos[i].tick < timing->tempos[i - 1].tick)
            __builtin_trap();
    const int length = timing->LengthMs();
    if (length < 0)
        __builtin_trap();
    // Times the sequencer asks about: a position within the file, and beyond it.
    timing->MsToTicks(length / 2);
    timing->MsToTicks(-1.0);
    timing->TicksToMs(timing->totalTicks);
    return 0;
}

} // namespace zezi
