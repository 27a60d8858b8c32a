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

DrumFilterResult FilterDrumEvent(const MidiEvent& event, CPartRecord& part) {
    const MidiMessage& m = event.message;
    DrumFilterResult result;
    switch (m.status & 0xF0) {
    case 0x90: {
        double velocity = static_cast<double>(part.ExpressionFactor) *
                          static_cast<double>(part.VolumeFactor) * static_cast<double>(m.data2);
        result.velocity = static_cast<std::uint8_t>(std::clamp(static_cast<int>(velocity), 1, 127));
        return result;
    }
    case 0xB0:
        if (m.data1 == 7) {
            part.VolumeFactor = ControllerFactor(m.data2);
            result.write = false;
        } else if (m.data1 == 11) {
            part.ExpressionFactor = ControllerFactor(m.data2);
            result.write = part.ExpressionSeen == 0;
            part.ExpressionSeen = 1;
        }
        return result;
    default:
        return result;
    }
}

std::size_t EncodeEvent(std::uint8_t* out, const MidiEvent& event, CPartRecord& part, float* carry) {
    const MidiMessage& m = event.message;
    const bool isEnd = IsEndRecord(event);
    const bool isChannelMessage = m.status >= 0x80 && m.status <= 0xEF;
    std::uint8_t velocity = m.data2;
    if (part.Channel == kDrumChannel && (m.status & 0xF0) != 0xC0) {
        DrumFilterResult filter = FilterDrumEvent(event, part);
        if (!filter.write) {
            part.PendingDelta += static_cast<int>(event.delta);
            return 0;
        }
        if ((m.status & 0xF0) == 0x90)
            velocity = filter.velocity;
    }
    // The converter makes no other kinds of record; their time passes on like a dropped event's.
    if (!isEnd && !isChannelMessage) {
        part.PendingDelta += static_cast<int>(event.delta);
        return 0;
    }

    const double ms = static_cast<double>(event.delta) + static_cast<double>(part.PendingDelta);
    part.PendingDelta = 0;
    const double x = std::max(ms, 0.0) * 0.96;
    double whole = static_cast<double>(static_cast<std::uint64_t>(x));
    if (carry) {
        double s = (x - whole) + static_cast<double>(*carry);
        if (s >= 1.0) {
            whole += 1.0;
            s -= 1.0;
        }
        *carry = static_cast<float>(s);
    }
    // No delta the converter makes comes near the encodable limit; a longer one is held at it.
    const std::uint32_t ticks = static_cast<std::uint32_t>(std::min(whole, static_cast<double>(kMaxVarLen)));

    // Most deltas fit in one byte.
    std::size_t n = 1;
    if (ticks < 0x80)
        out[0] = static_cast<std::uint8_t>(ticks);
    else
        n = EncodeVarLen(ticks, out);
    if (isEnd) {
        // The "END OF TRACK" debug trace goes nowhere on this platform.
        out[n++] = 0xFF;
        out[n++] = 0x2F;
        out[n++] = 0x00;
    } else {
        const std::uint8_t kind = m.status & 0xF0;
        out[n++] = static_cast<std::uint8_t>(kind | part.Channel);
        if (kind == 0xC0) {
            const bool ownProgram = part.Channel != kDrumChannel && part.Program >= 0 && part.Program <= 127;
            out[n++] = ownProgram ? static_cast<std::uint8_t>(part.Program) : DataByte(m.data1);
        } else if (kind == 0xD0) { // channel pressure has one data byte, like a program change
            out[n++] = DataByte(m.data1);
        } else {
            out[n++] = DataByte(m.data1);
            out[n++] = DataByte(velocity);
        }
    }
    return n;
}

void WriteTrack(MidiBytes& file, CPartRecord& part) {
    WriteTrack(file, part, part.Converter().GetEventList());
}

void WriteTrack(MidiBytes& file, CPartRecord& part, const EventList& events) {
    const std::size_t start = file.size();
    // Room for the usual case, at most 7 bytes an event (the count is only a size hint here),
    // growing geometrically so that many tracks do not copy the file over and over.
    const std::size_t wanted = start + 8 + (std::size_t{events.count} + 2) * kMaxEventBytes;
    if (file.capacity() < wanted)
        file.reserve(std::max(wanted, file.capacity() * 2));
    // Events are encoded into a buffer on the stack and appended a buffer at a time: a byte at a
    // time into the vector cost more than the encoding.
    const std::uint8_t head[8] = {0x4D, 0x54, 0x72, 0x6B, 0, 0, 0, 0};
    std::uint8_t chunk[4096];
    std::copy(head, head + 8, chunk);
    std::size_t used = 8;
    float carry = 0.0f;
    // The end record ends the walk; a full list has none and its track ends after its last record.
    for (std::size_t i = 0; i < kEventCapacity; ++i) {
        if (used > sizeof chunk - 2 * kMaxEventBytes) {
            file.insert(file.end(), chunk, chunk + used);
            used = 0;
        }
        const MidiEvent& e = events[i];
        if (IsEndRecord(e)) {
            const MidiEvent tail{kTailNoteDeltaMs, MidiMessage{0x90, 60, 0, 0}};
            used += EncodeEvent(chunk + used, tail, part, nullptr);
            used += EncodeEvent(chunk + used, e, part, nullptr);
            break;
        }
        used += EncodeEvent(chunk + used, e, part, &carry);
    }
    file.insert(file.end(), chunk, chunk + used);
    Put32(file, start + 4, static_cast<std::uint32_t>(file.size() - start - 8));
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
