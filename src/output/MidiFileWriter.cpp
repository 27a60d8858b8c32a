// The workspace's event lists in; Standard MIDI File bytes out, written to a file on request.
#include "output/MidiFileWriter.h"

#include "engine/Instruments.h"
#include "files/FileService.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zezi {

namespace {

constexpr std::uint8_t kConductorTrack[kConductorTrackSize] = {
    0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, 0x13, // "MTrk", length 19
    0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7, // GM System On
    0x60, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,       // delta 96, tempo 500,000 µs
    0x00, 0xFF, 0x2F, 0x00,                         // end of track
};

constexpr std::uint32_t kMaxVarLen = 0x0FFFFFFF;
// The bytes writing one event may touch: at most seven are its own (a four-byte delta and a
// three-byte message), and it is stored in words of up to eight.
constexpr std::size_t kMaxEventBytes = 8;

void Put32(MidiBytes& file, std::size_t at, std::uint32_t value) {
    file[at] = static_cast<std::uint8_t>(value >> 24);
    file[at + 1] = static_cast<std::uint8_t>(value >> 16);
    file[at + 2] = static_cast<std::uint8_t>(value >> 8);
    file[at + 3] = static_cast<std::uint8_t>(value);
}

// Controller values become factors in single precision: value × 0.01f, stored as a float.
float ControllerFactor(std::uint8_t value) {
    return static_cast<float>(value) * 0.01f;
}

} // namespace

std::size_t EncodeVarLen(std::uint32_t value, std::uint8_t out[4]) {
    std::fill(out, out + 4, 0);
    if (value >= 0x10000000)
        return 0;
    std::size_t n = value < 0x80 ? 1 : value < 0x4000 ? 2 : value < 0x200000 ? 3 : 4;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t group = static_cast<std::uint8_t>((value >> (7 * (n - 1 - i))) & 0x7F);
        out[i] = i + 1 < n ? static_cast<std::uint8_t>(group | 0x80) : group;
    }
    return n;
}

void WriteHeaderChunk(MidiBytes& file, std::uint16_t trackCount) {
    if (file.size() < kHeaderChunkSize)
        file.resize(kHeaderChunkSize);
    const std::uint8_t header[kHeaderChunkSize] = {
        0x4D,
        0x54,
        0x68,
        0x64,
        0,
        0,
        0,
        6,
        0,
        1,
        static_cast<std::uint8_t>(trackCount >> 8),
        static_cast<std::uint8_t>(trackCount),
        static_cast<std::uint8_t>(kMidiDivision >> 8),
        static_cast<std::uint8_t>(kMidiDivision),
    };
    std::copy(header, header + kHeaderChunkSize, file.begin());
}

void WriteConductorTrack(MidiBytes& file) {
    file.insert(file.end(), kConductorTrack, kConductorTrack + kConductorTrackSize);
}

namespace {

// One track's writer state, held in locals while its events are encoded and stored back in the
// part at the end.
struct TrackState {
    int pendingDelta;
    float volumeFactor;
    float expressionFactor;
    int expressionSeen;
    std::uint8_t channel;
    int ownProgram; // the program a program change carries, or -1 for the converter's

    explicit TrackState(const CPartRecord& part)
        : pendingDelta(part.PendingDelta), volumeFactor(part.VolumeFactor),
          expressionFactor(part.ExpressionFactor), expressionSeen(part.ExpressionSeen), channel(part.Channel),
          ownProgram(part.Channel != kDrumChannel && part.Program >= 0 && part.Program <= 127 ? part.Program
                                                                                              : -1) {}
    void StoreIn(CPartRecord& part) const {
        part.PendingDelta = pendingDelta;
        part.VolumeFactor = volumeFactor;
        part.ExpressionFactor = expressionFactor;
        part.ExpressionSeen = expressionSeen;
    }
};

// Drum-channel filter: folds volume and later expression events into the note-on velocities.
// False when the event is dropped; for a note-on, sets the velocity to write.
bool FilterDrumEvent(const MidiMessage& m, TrackState& state, std::uint8_t& velocity) {
    switch (m.status & 0xF0) {
    case 0x90: {
        double scaled = static_cast<double>(state.expressionFactor) *
                        static_cast<double>(state.volumeFactor) * static_cast<double>(m.data2);
        velocity = static_cast<std::uint8_t>(std::clamp(static_cast<int>(scaled), 1, 127));
        return true;
    }
    case 0xB0:
        if (m.data1 == 7) {
            state.volumeFactor = ControllerFactor(m.data2);
            return false;
        }
        if (m.data1 == 11) {
            state.expressionFactor = ControllerFactor(m.data2);
            const bool first = state.expressionSeen == 0;
            state.expressionSeen = 1;
            return first;
        }
        return true;
    default:
        return true;
    }
}

// Milliseconds to ticks at 0.96 a millisecond (480 ticks, 500,000 µs a quarter), in double
// precision. With a carry the fractions of a tick add up in single precision; without, the
// fraction is dropped.
template <bool kCarry> std::uint32_t DeltaTicks(std::uint32_t delta, int pendingDelta, float& carry) {
    // The sum of the two is exact as a double, as it is in 64 bits.
    const std::int64_t ms = std::max<std::int64_t>(std::int64_t{delta} + pendingDelta, 0);
    const double x = static_cast<double>(ms) * 0.96;
    std::int64_t whole = static_cast<std::int64_t>(x);
    if constexpr (kCarry) {
        const double fraction = x - static_cast<double>(whole);
        // A whole number of ticks (most deltas at the usual tempos) leaves a carry below 1 as it
        // is, 0.0 + carry being the carry again: skipping the sum keeps the next event from
        // waiting on it.
        if (fraction != 0.0 || carry >= 1.0f) {
            double s = fraction + static_cast<double>(carry);
            if (s >= 1.0) {
                ++whole;
                s -= 1.0;
            }
            carry = static_cast<float>(s);
        }
    }
    // No delta the converter makes comes near the encodable limit; a longer one is held at it.
    return static_cast<std::uint32_t>(std::min<std::int64_t>(whole, kMaxVarLen));
}

// Stores the eight bytes of `bytes`, least significant first.
void PutBytes(std::uint8_t* out, std::uint64_t bytes) {
    if constexpr (std::endian::native == std::endian::big)
        bytes = __builtin_bswap64(bytes);
    std::memcpy(out, &bytes, sizeof bytes);
}

// A message's bytes, the first in the lowest bits, and how many of them there are.
struct MessageBytes {
    std::uint32_t bytes;
    std::uint32_t count;
};

constexpr MessageBytes kEndOfTrack{0x002FFF, 3};

// A channel message on the track's channel, the data bytes held below 0x80 a word at a time.
MessageBytes ChannelMessage(const MidiMessage& m, std::uint8_t velocity, const TrackState& state) {
    const std::uint32_t kind = m.status & 0xF0u;
    const std::uint32_t data = std::uint32_t{m.data1} << 8 | std::uint32_t{velocity} << 16;
    const std::uint32_t tops = data & 0x808000u;
    // A byte with its top bit set becomes 0x7F: its top bit less one below it.
    const std::uint32_t held = (data | (tops - (tops >> 7))) & ~tops;
    std::uint32_t bytes = kind | state.channel | held;
    if (kind == 0xC0 && state.ownProgram >= 0)
        bytes = (bytes & ~0xFF00u) | static_cast<std::uint32_t>(state.ownProgram) << 8;
    // Program changes (0xC0) and channel pressure (0xD0) have one data byte.
    return {bytes, (kind & 0xE0u) == 0xC0u ? 2u : 3u};
}

// Writes a delta of 0x4000 ticks or more and a message; returns the byte behind them.
[[gnu::noinline]] std::uint8_t* PutLongEvent(std::uint8_t* out, std::uint32_t ticks, MessageBytes message) {
    out += EncodeVarLen(ticks, out);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(message.bytes),
                                   static_cast<std::uint8_t>(message.bytes >> 8),
                                   static_cast<std::uint8_t>(message.bytes >> 16), 0};
    std::memcpy(out, bytes, sizeof bytes);
    return out + message.count;
}

// Writes a delta and a message (touching kMaxEventBytes); returns the byte behind them. Deltas
// below 0x4000 (nearly all) take one or two bytes, chosen without a branch, and go out with the
// message in one store.
std::uint8_t* PutEvent(std::uint8_t* out, std::uint32_t ticks, MessageBytes message) {
    if (ticks >= 0x4000) [[unlikely]]
        return PutLongEvent(out, ticks, message);
    const bool twoBytes = ticks >= 0x80;
    const std::uint64_t delta = twoBytes ? (ticks >> 7 | 0x80) | (ticks & 0x7F) << 8 : ticks;
    const std::uint32_t deltaCount = twoBytes ? 2 : 1;
    PutBytes(out, delta | std::uint64_t{message.bytes} << (8 * deltaCount));
    return out + deltaCount + message.count;
}

// Writes a record of the converter's; returns the byte behind it, `out` itself when the record was
// dropped (its time passes on to the next written one).
template <bool kDrum, bool kCarry>
std::uint8_t* PutRecord(std::uint8_t* out, const MidiEvent& event, TrackState& state, float& carry) {
    const MidiMessage& m = event.message;
    std::uint8_t velocity = m.data2;
    bool write = m.status >= 0x80 && m.status <= 0xEF; // the converter makes no other kinds
    if constexpr (kDrum) {
        if ((m.status & 0xF0) != 0xC0 && !FilterDrumEvent(m, state, velocity))
            write = false;
    }
    if (!write) [[unlikely]] {
        state.pendingDelta += static_cast<int>(event.delta);
        return out;
    }
    out = PutEvent(out, DeltaTicks<kCarry>(event.delta, state.pendingDelta, carry),
                   ChannelMessage(m, velocity, state));
    state.pendingDelta = 0;
    return out;
}

// The bytes a track takes at most when its list holds `count` records, the end record among them
// (records beyond the count, when there is no end record, make the track longer).
std::size_t TrackBound(const EventList& events) {
    return 8 + (std::size_t{events.count} + 2) * kMaxEventBytes;
}

// Appends the events from the list's start to its end record (or through the whole list when it
// has none), then the tail note and the end of track; returns the file's new size. The file holds
// `size` bytes when called; it is lengthened as the writing goes on.
template <bool kDrum>
std::size_t AppendEvents(MidiBytes& file, std::size_t size, const EventList& events, TrackState& state) {
    // Room for one event, or for the tail note and the end of track.
    constexpr std::size_t kRoom = 2 * kMaxEventBytes;
    // Lengthening zero-fills: a step at a time, the bytes are filled just before they are written
    // and no further, as a new buffer's pages are first touched there. The first step is no longer
    // than the records in use can take (the track's bound without its head), so a short track
    // fills only what it may write, within the room WriteTrack reserved.
    constexpr std::size_t kStep = 16 * 1024;
    std::size_t step = std::min(kStep, TrackBound(events) - 8);
    std::uint8_t* out = file.data() + size;
    std::uint8_t* limit = out - 1;
    // Held here: the stores through `out` could otherwise change the list's pointer.
    const MidiEvent* const records = &events[0];
    float carry = 0.0f;
    for (std::size_t i = 0; i < kEventCapacity; ++i) {
        if (out > limit) [[unlikely]] {
            const std::size_t used = static_cast<std::size_t>(out - file.data());
            file.resize(file.size() + step);
            step = kStep;
            out = file.data() + used;
            limit = file.data() + file.size() - kRoom;
        }
        const MidiEvent& e = records[i];
        if (IsEndRecord(e)) {
            float noCarry = 0.0f;
            const MidiEvent tail{kTailNoteDeltaMs, MidiMessage{0x90, 60, 0, 0}};
            out = PutRecord<kDrum, false>(out, tail, state, noCarry);
            // The "END OF TRACK" debug trace goes nowhere on this platform.
            out = PutEvent(out, DeltaTicks<false>(e.delta, state.pendingDelta, noCarry), kEndOfTrack);
            state.pendingDelta = 0;
            break;
        }
        out = PutRecord<kDrum, true>(out, e, state, carry);
    }
    return static_cast<std::size_t>(out - file.data());
}

} // namespace

void WriteTrack(MidiBytes& file, CPartRecord& part) {
    WriteTrack(file, part, part.Converter().GetEventList());
}

void WriteTrack(MidiBytes& file, CPartRecord& part, const EventList& events) {
    const std::size_t start = file.size();
    // Room for the usual list at once, growing geometrically when many tracks share the file; the
    // events are written through a pointer, as appending them one by one cost more than encoding.
    const std::size_t wanted = start + TrackBound(events);
    if (file.capacity() < wanted)
        file.reserve(std::max(wanted, 2 * file.capacity()));
    constexpr std::uint8_t kHead[8] = {0x4D, 0x54, 0x72, 0x6B, 0, 0, 0, 0};
    file.insert(file.end(), kHead, kHead + 8);
    TrackState state(part);
    const std::size_t end = part.Channel == kDrumChannel
                                ? AppendEvents<true>(file, start + 8, events, state)
                                : AppendEvents<false>(file, start + 8, events, state);
    state.StoreIn(part);
    file.resize(end);
    Put32(file, start + 4, static_cast<std::uint32_t>(end - start - 8));
}

std::array<TrackPlan, kPartCount> PlanTracks(const CPartWorkspace& workspace) {
    std::array<TrackPlan, kPartCount> plans{};
    int melodic = 0;
    for (int i = 0; i < CPartWorkspace::Count; ++i) {
        const CPartRecord& part = workspace.Part(i);
        TrackPlan& plan = plans[i];
        if (part.Text().empty())
            plan.status = TrackStatus::Empty;
        else if (workspace.Solo != kNoSolo && workspace.Solo != i)
            plan.status = TrackStatus::SilentBySolo;
        else if (workspace.Solo == kNoSolo && part.Session != 1)
            plan.status = TrackStatus::NotIncluded;
        else if (IsDrumSet(part.Program))
            plan = {TrackStatus::Written, kDrumChannel};
        else {
            // Fifteen melodic channels: 0 to 8, then 10 to 15; later melodic parts are left out.
            const int channel = melodic < kDrumChannel ? melodic : melodic + 1;
            if (channel >= 16) {
                plan.status = TrackStatus::NoChannel;
                continue;
            }
            plan = {TrackStatus::Written, static_cast<std::uint8_t>(channel)};
            ++melodic;
        }
    }
    return plans;
}

std::vector<CPartRecord*> PrepareTracks(CPartWorkspace& workspace) {
    const auto plans = PlanTracks(workspace);
    std::vector<CPartRecord*> tracks;
    for (int i = 0; i < CPartWorkspace::Count; ++i) {
        CPartRecord& part = workspace.Part(i);
        part.NeedsRewrite = 0;
        if (plans[i].status != TrackStatus::Written)
            continue;
        part.Channel = plans[i].channel;
        part.PendingDelta = 0;
        if (part.Channel == kDrumChannel) {
            part.VolumeFactor = 1.0f;
            part.ExpressionFactor = 1.0f;
            part.ExpressionSeen = 0;
        }
        tracks.push_back(&part);
    }
    return tracks;
}

MidiBytes MidiFileHead(std::size_t trackCount) {
    MidiBytes head;
    head.reserve(kHeaderChunkSize + kConductorTrackSize);
    WriteHeaderChunk(head, static_cast<std::uint16_t>(trackCount + 1));
    WriteConductorTrack(head);
    return head;
}

std::vector<std::string_view> MidiFileParts::Pieces() const {
    const auto view = [](const MidiBytes& bytes) {
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    std::vector<std::string_view> pieces{view(head)};
    for (const MidiBytes& track : tracks)
        pieces.push_back(view(track));
    return pieces;
}

MidiBytes MidiFileParts::Joined() const {
    std::size_t size = head.size();
    for (const MidiBytes& track : tracks)
        size += track.size();
    MidiBytes file;
    file.reserve(size);
    file.insert(file.end(), head.begin(), head.end());
    for (const MidiBytes& track : tracks)
        file.insert(file.end(), track.begin(), track.end());
    return file;
}

MidiBytes BuildMidiFile(CPartWorkspace& workspace) {
    const std::vector<CPartRecord*> tracks = PrepareTracks(workspace);
    MidiBytes file = MidiFileHead(tracks.size());
    // Room for every track from the start: growing a file of a megabyte copies it.
    std::size_t size = file.size();
    for (const CPartRecord* part : tracks)
        size += TrackBound(part->Converter().GetEventList());
    file.reserve(size);
    for (CPartRecord* part : tracks)
        WriteTrack(file, *part);
    return file;
}

namespace {

bool WriteBytes(const MidiBytes& file, const std::string& path) {
    return WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
}

void ShowWriteFailure(IWindowOps& window) {
    window.MessageBox("テンポラリファイルを書き込めません。", "ABC再生", MsgIcon::Error, MsgButtons::Ok);
}

} // namespace

int WriteMidiFile(CPartWorkspace& workspace, IWindowOps& window, const std::string& path) {
    if (WriteBytes(BuildMidiFile(workspace), path))
        return 1;
    for (int i = 0; i < CPartWorkspace::Count; ++i)
        workspace.Part(i).NeedsRewrite = 1;
    ShowWriteFailure(window);
    return 0;
}

MidiBytes BuildPartMidiFile(CPartRecord& part) {
    part.Channel = IsDrumSet(part.Program) ? kDrumChannel : 0;
    part.VolumeFactor = 1.0f;
    part.ExpressionFactor = 1.0f;
    part.PendingDelta = 0;
    part.ExpressionSeen = 0;
    MidiBytes file = MidiFileHead(1);
    file.reserve(file.size() + TrackBound(part.Converter().GetEventList()));
    WriteTrack(file, part);
    return file;
}

int WritePartMidiFile(CPartRecord& part, IWindowOps& window, const std::string& path) {
    if (WriteBytes(BuildPartMidiFile(part), path))
        return 1;
    ShowWriteFailure(window);
    return 0;
}

} // namespace zezi
