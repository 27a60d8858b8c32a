// Tracks in; the bytes of small Standard MIDI Files out, for the sequencer tests, and a writer into a folder.
#pragma once

#include "files/FileService.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zezi {

inline std::string Be(std::uint32_t value, int size) {
    std::string out;
    for (int i = size - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

inline std::string Chunk(const char* id, const std::string& data) {
    return std::string(id) + Be(static_cast<std::uint32_t>(data.size()), 4) + data;
}

inline std::string Midi(const std::vector<std::string>& tracks, int division = 480) {
    std::string file =
        Chunk("MThd", Be(1, 2) + Be(static_cast<std::uint32_t>(tracks.size()), 2) + Be(division, 2));
    for (const std::string& t : tracks)
        file += Chunk("MTrk", t);
    return file;
}

// The conductor track the writer puts first: GM System On, tempo 120 at tick 96, end.
inline const std::string kConductor = std::string("\x00\xF0\x05\x7E\x7F\x09\x01\xF7", 8) +
                                      "\x60\xFF\x51\x03\x07\xA1\x20" + std::string("\x00\xFF\x2F\x00", 4);

// One note of the given length in ticks (below 0x4000), after a lead-in of 0 or 480 ticks, then
// the end of the track.
inline std::string NoteTrack(std::uint32_t ticks, bool leadIn = false) {
    std::string t = std::string("\x00\xC0\x00", 3) +
                    (leadIn ? std::string("\x83\x60") : std::string(1, '\0')) +
                    std::string("\x90\x3C\x64", 3);
    t += static_cast<char>(0x80 | (ticks >> 7));
    t += static_cast<char>(ticks & 0x7F);
    t += std::string("\x80\x3C\x00", 3) + std::string("\x00\xFF\x2F\x00", 4);
    return t;
}

// Writes bytes to a file of the folder; its path out.
inline std::string WriteInto(const TempFolder& folder, const std::string& name, const std::string& bytes) {
    const std::string path = folder / name;
    EXPECT_TRUE(WriteWholeFile(path, bytes));
    return path;
}

} // namespace zezi
