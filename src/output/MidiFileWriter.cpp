// The workspace's event lists in; Standard MIDI File bytes out, written to a file on request.
#include "output/MidiFileWriter.h"

#include "engine/Instruments.h"
#include "files/FileService.h"

#include <algorithm>

namespace zezi {

namespace {

constexpr std::uint8_t kConductorTrack[kConductorTrackSize] = {
    0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, 0x13, // "MTrk", length 19
    0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7, // GM System On
    0x60, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,       // delta 96, tempo 500,000 µs
    0x00, 0xFF, 0x2F, 0x00,                         // end of track
};

constexpr std::uint32_t kMaxVarLen = 0x0FFFFFFF;
// The most bytes one event takes: a four-byte delta and a three-byte message.
constexpr std::size_t kMaxEventBytes = 7;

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

// A data byte of a channel message: a value of 0x80 or more would read as a status byte.
std::uint8_t DataByte(std::uint8_t value) {
    return std::min<std::uint8_t>(value, 0x7F);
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
    const double ms = static_cast<double>(delta) + static_cast<double>(pendingDelta);
    const double x = std::max(ms, 0.0) * 0.96;
    // x stays below 2^63, where the signed conversion truncates as the unsigned one does.
    double whole = static_cast<double>(static_cast<std::int64_t>(x));
    if constexpr (kCarry) {
        double s = (x - whole) + static_cast<double>(carry);
        // Adding and taking away 0.0 changes neither; without a branch it cannot be mispredicted.
        const double over = s >= 1.0 ? 1.0 : 0.0;
        whole += over;
        s -= over;
        carry = static_cast<float>(s);
    }
    // No delta the converter makes comes near the encodable limit; a longer one is held at it.
    return static_cast<std::uint32_t>(std::min(whole, static_cast<double>(kMaxVarLen)));
}

// Writes a delta; returns the byte behind it. Deltas below 0x4000 (nearly all) take one or two
// bytes chosen without a branch; the second byte is overwritten when the delta takes one.
std::uint8_t* PutDelta(std::uint8_t* out, std::uint32_t ticks) {
    if (ticks >= 0x4000) [[unlikely]]
        return out + EncodeVarLen(ticks, out);
    const std::uint32_t high = ticks >> 7;
    out[0] = static_cast<std::uint8_t>(high != 0 ? (high | 0x80) : ticks);
    out[1] = static_cast<std::uint8_t>(ticks & 0x7F);
    return out + 1 + (high != 0);
}

// Encodes one event on the track's channel into `out` (room for kMaxEventBytes); returns the byte
// behind it, `out` itself when the event was dropped.
template <bool kDrum, bool kCarry>
std::uint8_t* EncodeEvent(std::uint8_t* out, const MidiEvent& event, TrackState& state, float& carry) {
    const MidiMessage m = event.message;
    const std::uint8_t kind = m.status & 0xF0;
    const bool isEnd = IsEndRecord(event);
    std::uint8_t velocity = m.data2;
    if constexpr (kDrum) {
        if (kind != 0xC0 && !FilterDrumEvent(m, state, velocity)) {
            state.pendingDelta += static_cast<int>(event.delta);
            return out;
        }
    }
    // The converter makes no other kinds of record; their time passes on like a dropped event's.
    const bool isChannelMessage = m.status >= 0x80 && m.status <= 0xEF;
    if (!isEnd && !isChannelMessage) [[unlikely]] {
        state.pendingDelta += static_cast<int>(event.delta);
        return out;
    }
    out = PutDelta(out, DeltaTicks<kCarry>(event.delta, state.pendingDelta, carry));
    state.pendingDelta = 0;
    if (isEnd) {
        // The "END OF TRACK" debug trace goes nowhere on this platform.
        out[0] = 0xFF;
        out[1] = 0x2F;
        out[2] = 0x00;
        return out + 3;
    }
    // Program changes and channel pressure have one data byte; the third byte written is then
    // left behind the event.
    const bool oneDataByte = kind == 0xC0 || kind == 0xD0;
    out[0] = static_cast<std::uint8_t>(kind | state.channel);
    out[1] = kind == 0xC0 && state.ownProgram >= 0 ? static_cast<std::uint8_t>(state.ownProgram)
                                                   : DataByte(m.data1);
    out[2] = DataByte(velocity);
    return out + (oneDataByte ? 2 : 3);
}

// Appends the events from the list's start to its end record (or through the whole list when it
// has none), then the tail note and the end of track; returns the file's new size. The file holds
// `size` bytes and has room behind them for the usual list; it grows when a list needs more.
template <bool kDrum>
std::size_t AppendEvents(MidiBytes& file, std::size_t size, const EventList& events, TrackState& state) {
    // Room for one event, or for the tail note and the end of track.
    constexpr std::size_t kRoom = 2 * kMaxEventBytes;
    std::uint8_t* out = file.data() + size;
    std::uint8_t* limit = file.data() + file.size() - kRoom;
    float carry = 0.0f;
    for (std::size_t i = 0; i < kEventCapacity; ++i) {
        if (out > limit) [[unlikely]] {
            const std::size_t used = static_cast<std::size_t>(out - file.data());
            file.resize(2 * file.size() + kRoom);
            out = file.data() + used;
            limit = file.data() + file.size() - kRoom;
        }
        const MidiEvent& e = events[i];
        if (IsEndRecord(e)) {
            float noCarry = 0.0f;
            const MidiEvent tail{kTailNoteDeltaMs, MidiMessage{0x90, 60, 0, 0}};
            out = EncodeEvent<kDrum, false>(out, tail, state, noCarry);
            out = EncodeEvent<kDrum, false>(out, e, state, noCarry);
            break;
        }
        out = EncodeEvent<kDrum, true>(out, e, state, carry);
    }
    return static_cast<std::size_t>(out - file.data());
}

// The bytes a track takes at most when its list holds `count` records, the end record among them.
std::size_t TrackBound(const EventList& events) {
    return 8 + (std::size_t{events.count} + 2) * kMaxEventBytes;
}

} // namespace

void WriteTrack(MidiBytes& file, CPartRecord& part) {
    WriteTrack(file, part, part.Converter().GetEventList());
}

void WriteTrack(MidiBytes& file, CPartRecord& part, const EventList& events) {
    const std::size_t start = file.size();
    // Sized once for the usual list and written through a pointer: appending event by event cost
    // more than the encoding. Growing the vector's size doubles its capacity when it must grow.
    file.resize(start + TrackBound(events));
    constexpr std::uint8_t kHead[8] = {0x4D, 0x54, 0x72, 0x6B, 0, 0, 0, 0};
    std::copy(kHead, kHead + 8, file.begin() + static_cast<std::ptrdiff_t>(start));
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
    MidiBytes file;
    file.reserve(64 * 1024);
    WriteHeaderChunk(file, 1);
    WriteConductorTrack(file);
    const std::vector<CPartRecord*> tracks = PrepareTracks(workspace);
    for (CPartRecord* part : tracks)
        WriteTrack(file, *part);
    WriteHeaderChunk(file, static_cast<std::uint16_t>(tracks.size() + 1));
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
    MidiFileParts file{MidiFileHead(1), std::vector<MidiBytes>(1)};
    WriteTrack(file.tracks[0], part);
    return file.Joined();
}

int WritePartMidiFile(CPartRecord& part, IWindowOps& window, const std::string& path) {
    if (WriteBytes(BuildPartMidiFile(part), path))
        return 1;
    ShowWriteFailure(window);
    return 0;
}

} // namespace zezi
