// Result flags of a conversion and the fixed table that pairs each flag with its message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zezi {

using ConvResult = std::uint32_t;

enum : ConvResult {
    CONV_OK = 0x0,
    CONV_ERR_INFO_FIELD = 0x1,
    CONV_ERR_NOTE = 0x2,
    CONV_ERR_CHORD = 0x4,
    CONV_ERR_CHORD_SYMBOL = 0x8,
    CONV_ERR_TUPLET = 0x10,
    CONV_ERR_DRUM = 0x20,
    CONV_ERR_TRACK = 0x40,
    CONV_ERR_TOO_MANY_NOTES = 0x80,
    CONV_ERR_TOO_MANY_TRACKS = 0x100,
    CONV_ERR_PITCH_RANGE = 0x200,
    CONV_ERR_TIE = 0x400,
    CONV_ERR_FULL_WIDTH = 0x800,
    CONV_FAILED = 0x80000000u,
};

struct ConvMessage {
    ConvResult flag;
    const char* message; // UTF-8
};

// In table order, which is the order messages are listed in when several flags are set.
inline constexpr int kConvMessageCount = 14;
extern const ConvMessage kConvMessages[kConvMessageCount];

// The messages of every table entry whose flag shares a bit with code, in table order, with
// separator between two of them; empty when none does. The entry of flag 0 never contributes.
std::string JoinFlagMessages(ConvResult code, std::string_view separator);

} // namespace zezi
