// Standard MIDI File bytes in; the file's division, tempo map and length out.
#include "output/MidiTiming.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zezi {

namespace {

// Turns the bytes of a MIDI file into a table of tempo changes and uses it to convert between
// ticks and milliseconds. ReadMidiTiming checks the header and hands each track chunk to
// ReadTrack, which steps through the events with a ByteReader, sums the deltas and collects tempo
// changes. The changes of all tracks are then merged into one sorted map whose points carry their
// time in milliseconds. TicksToMs and MsToTicks rely on that order: both search for the last point
// at or before their argument and extrapolate from it.
constexpr std::uint32_t kDefaultTempo = 500000; // 120 quarter notes per minute

class ByteReader {
public:
    ByteReader(std::string_view bytes) : bytes_(bytes) {}
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    std::size_t Left() const { return bytes_.size() - pos_; }
    // The failing read leaves the position alone, and each multi-byte read below is built on this
    // bounds check.
    bool Byte(std::uint8_t& out) {
        if (AtEnd())
            return false;
        out = static_cast<std::uint8_t>(bytes_[pos_++]);
        return true;
    }
    // Big-endian, as the format stores its fixed-size numbers: 0x01 0xE0 gives 480.
    bool Number(int size, std::uint32_t& out) {
        out = 0;
        for (int i = 0; i < size; ++i) {
            std::uint8_t b;
            if (!Byte(b))
                return false;
            out = (out << 8) | b;
        }
        return true;
    }
    // At most four 7-bit groups, as the file format allows.
    bool VarLen(std::uint32_t& out) {
        // A set high bit means another group follows: 0x81 0x00 gives 1, then 1 << 7 | 0 = 128. A
        // fourth byte with the bit still set fails.
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b;
            if (!Byte(b))
                return false;
            out = (out << 7) | (b & 0x7F);
            if ((b & 0x80) == 0)
                return true;
        }
        return false;
    }
    bool Skip(std::uint32_t count) {
        // Comparing with what is left, not with pos_ + count, cannot overflow and keeps pos_ from
        // passing the end.
        if (count > Left())
            return false;
        pos_ += count;
        return true;
    }
    // The result is a view into the caller's bytes, not a copy, so it lasts only as long as they
    // do.
    bool Take(std::uint32_t count, std::string_view& out) {
        if (count > Left())
            return false;
        out = bytes_.substr(pos_, count);
        pos_ += count;
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Data bytes after a channel status byte.
int ChannelDataBytes(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Walks one track's events; adds its tempo changes and returns its length in ticks.
bool ReadTrack(std::string_view track, std::vector<TempoPoint>& tempos, std::uint32_t& length) {
    ByteReader in(track);
    // Wider than the 32-bit delta, so the sum cannot wrap before the range check below sees it.
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (!in.AtEnd()) {
        std::uint32_t delta;
        if (!in.VarLen(delta))
            return false;
        tick += delta;
        if (tick > 0x7FFFFFFF)
            return false;
        std::uint8_t status;
        if (!in.Byte(status))
            return false;
        if (status == 0xFF) {
            std::uint8_t type;
            std::uint32_t size;
            std::string_view data;
            if (!in.Byte(type) || !in.VarLen(size) || !in.Take(size, data))
                return false;
            // The size check also guards the three reads of data. Bytes 07 A1 20 give 500000
            // microseconds per quarter note.
            if (type == 0x51 && size == 3) {
                const auto b = [&](int i) {
                    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[i]));
                };
                const std::uint32_t tempo = (b(0) << 16) | (b(1) << 8) | b(2);
                // A zero tempo is dropped because MsToTicks divides by it. The time of 0.0 is
                // filled in when the map is built.
                if (tempo > 0)
                    tempos.push_back({static_cast<std::uint32_t>(tick), tempo, 0.0});
            }
            // The delta before the end-of-track event has been added already, so silence written
            // there counts towards the length.
            if (type == 0x2F)
                break;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            std::uint32_t size;
            if (!in.VarLen(size) || !in.Skip(size))
                return false;
            continue;
        }
        int data = 0;
        if (status & 0x80) {
            if (status >= 0xF0)
                return false; // system common messages have no place in a file
            running = status;
            data = ChannelDataBytes(status);
        } else {
            // A data byte with no earlier channel status has nothing to repeat, so the track is
            // rejected.
            if (running == 0)
                return false;
            data = ChannelDataBytes(running) - 1; // the status byte was the first data byte
        }
        if (!in.Skip(static_cast<std::uint32_t>(data)))
            return false;
    }
    length = static_cast<std::uint32_t>(tick);
    return true;
}

} // namespace

double MidiTiming::TicksToMs(std::uint32_t ticks) const {
    // Finds the first change after ticks, so the one before it is in force; a tick exactly on a
    // change uses the new tempo. With division 480 and 250000 from tick 480 (500 ms), tick 960
    // gives 500 + 250 = 750 ms.
    auto it = std::upper_bound(tempos.begin(), tempos.end(), ticks,
                               [](std::uint32_t t, const TempoPoint& p) { return t < p.tick; });
    const TempoPoint base = it == tempos.begin() ? TempoPoint{} : *std::prev(it);
    return base.msAtTick + static_cast<double>(ticks - base.tick) * base.microsPerQuarter / division / 1000.0;
}

int MidiTiming::WholeMs(std::uint32_t ticks) const {
    const double ms = TicksToMs(ticks);
    // Converting a double beyond the int range is undefined, so the limit is tested before the
    // cast.
    return ms >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                      : static_cast<int>(ms);
}

std::uint32_t MidiTiming::MsToTicks(double ms) const {
    // Written as a negation so that NaN gives 0 too.
    if (!(ms > 0.0))
        return 0;
    auto it = std::upper_bound(tempos.begin(), tempos.end(), ms,
                               [](double t, const TempoPoint& p) { return t < p.msAtTick; });
    const TempoPoint base = it == tempos.begin() ? TempoPoint{} : *std::prev(it);
    const double ticks = base.tick + (ms - base.msAtTick) * 1000.0 * division / base.microsPerQuarter;
    // A hair of tolerance, so that a time taken from a tick gives that tick back.
    const double whole = std::floor(ticks + 1e-6);
    return whole >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(whole);
}

std::optional<MidiTiming> ReadMidiTiming(std::string_view bytes) {
    ByteReader in(bytes);
    std::string_view id;
    std::uint32_t headerSize, format, trackCount, division;
    // The order matters: headerSize is known to be at least 6 before 6 is subtracted from it. A
    // longer header is accepted and its extra bytes are skipped.
    if (!in.Take(4, id) || id != "MThd" || !in.Number(4, headerSize) || headerSize < 6 ||
        !in.Number(2, format) || !in.Number(2, trackCount) || !in.Number(2, division) ||
        !in.Skip(headerSize - 6))
        return std::nullopt;
    // The high bit marks an SMPTE division, and a zero division would be divided by in the
    // conversions.
    if (format > 2 || (division & 0x8000) || division == 0)
        return std::nullopt;

    MidiTiming timing;
    timing.division = static_cast<int>(division);
    std::vector<TempoPoint> tempos;
    std::uint32_t tracksRead = 0;
    while (tracksRead < trackCount && !in.AtEnd()) {
        std::uint32_t size;
        std::string_view chunk;
        if (!in.Take(4, id) || !in.Number(4, size) || !in.Take(size, chunk))
            return std::nullopt;
        // Such a chunk does not count towards trackCount.
        if (id != "MTrk")
            continue; // chunks of other kinds are skipped, as the format asks
        std::uint32_t length = 0;
        if (!ReadTrack(chunk, tempos, length))
            return std::nullopt;
        timing.totalTicks = std::max(timing.totalTicks, length);
        ++tracksRead;
    }
    if (tracksRead < trackCount)
        return std::nullopt;

    // One tempo per tick, the last one written winning; 120 until the first change.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoPoint& a, const TempoPoint& b) { return a.tick < b.tick; });
    // This seed keeps back() valid in the loop, and a change at tick 0 overwrites it instead of
    // adding a point.
    timing.tempos.push_back({0, kDefaultTempo, 0.0});
    for (const TempoPoint& p : tempos) {
        if (p.tick == timing.tempos.back().tick) {
            timing.tempos.back().microsPerQuarter = p.microsPerQuarter;
            continue;
        }
        const TempoPoint& prev = timing.tempos.back();
        // Computed before the push_back, which may move the vector and leave prev dangling.
        const double ms = prev.msAtTick +
                          static_cast<double>(p.tick - prev.tick) * prev.microsPerQuarter / division / 1000.0;
        timing.tempos.push_back({p.tick, p.microsPerQuarter, ms});
    }
    return timing;
}

} // namespace zezi
