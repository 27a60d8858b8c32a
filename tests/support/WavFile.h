// A WAV file's bytes in; its format fields and 16-bit samples out, for checking rendered sound.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace zezi {

struct WavFile {
    int format = 0; // 1: PCM
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::int16_t> samples; // interleaved

    // 44.1 kHz 16-bit stereo PCM.
    bool IsCdAudio() const {
        return format == 1 && channels == 2 && sampleRate == 44100 && bitsPerSample == 16;
    }
    std::size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
    // The loudest magnitude among the frames [from, to).
    int Loudest(std::size_t fromFrame = 0, std::size_t toFrame = SIZE_MAX) const {
        int loudest = 0;
        const std::size_t end = std::min(toFrame, Frames()) * channels;
        for (std::size_t i = fromFrame * channels; i < end; ++i)
            loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
        return loudest;
    }
};

// Reads the RIFF chunks; nothing when the bytes are not a 16-bit WAV file with a format and a data chunk.
inline std::optional<WavFile> ParseWav(const std::string& bytes) {
    auto u16 = [&](std::size_t at) {
        return static_cast<int>(static_cast<std::uint8_t>(bytes[at]) |
                                (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
    };
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    WavFile wav;
    bool haveFormat = false, haveData = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = u32(at + 4);
        const std::size_t body = at + 8;
        if (body + size > bytes.size())
            return std::nullopt;
        if (id == "fmt " && size >= 16) {
            wav.format = u16(body);
            wav.channels = u16(body + 2);
            wav.sampleRate = static_cast<int>(u32(body + 4));
            wav.bitsPerSample = u16(body + 14);
            haveFormat = true;
        } else if (id == "data") {
            for (std::size_t i = body; i + 1 < body + size; i += 2)
                wav.samples.push_back(static_cast<std::int16_t>(u16(i)));
            haveData = true;
        }
        at = body + size + (size & 1);
    }
    if (!haveFormat || !haveData || wav.bitsPerSample != 16)
        return std::nullopt;
    return wav;
}

} // namespace zezi
