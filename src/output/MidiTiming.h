// Standard MIDI File bytes in; division, tempo map, length and tick <-> millisecond conversions out.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zezi {

// Where a tempo takes effect, and the time in milliseconds at which that tick plays.
struct TempoPoint {
    std::uint32_t tick = 0;
    std::uint32_t microsPerQuarter = 500000;
    double msAtTick = 0.0;
};

struct MidiTiming {
    int division = 480;             // ticks per quarter note
    std::vector<TempoPoint> tempos; // by tick, the first at tick 0
    std::uint32_t totalTicks = 0;   // tick of the last event of the longest track

    double TicksToMs(std::uint32_t ticks) const;
    // The tick playing at ms (rounded down); negative times give 0.
    std::uint32_t MsToTicks(double ms) const;
    // Whole milliseconds, rounded down, as the sequencer reports positions and lengths; a time
    // beyond the largest int (long tempos) is held there.
    int WholeMs(std::uint32_t ticks) const;
    int LengthMs() const { return WholeMs(totalTicks); }
};

// Reads the header and walks every track's events. Nothing for bytes that are not a complete
// Standard MIDI File with a tick division (SMPTE divisions are not played).
std::optional<MidiTiming> ReadMidiTiming(std::string_view bytes);

} // namespace zezi
