// Inline field tokens («K:G», «L:1/8», «Q:140», «V:90», «v:80», «C:2») in; state changes and markers out.
#pragma once

#include "engine/ConvResult.h"
#include "engine/NoteReader.h"
#include "engine/Records.h"

#include <cstdint>

namespace zezi {

struct BodyPass;

// Reads a field value as a number: optional leading white space, an optional sign, digits and
// nothing else. Values beyond 32 bits become the largest value of their sign.
bool FieldNumber(const char* value, std::int32_t& number);
// Unit length in ticks of an L: value; 480 for anything not in the table.
std::uint32_t UnitTicksOf(const char* value);
// Fills `item` (at its defaults) and changes `state`; returns 0 or CONV_ERR_INFO_FIELD.
ConvResult ParseField(std::uint32_t tokenNo, const ScoreToken& token, MusicItem& item,
                      InterpreterState& state);
// A field token: the block's state changed and its marker item at the current time.
ConvResult InterpretFieldToken(std::uint32_t tokenNo, const ScoreToken& token, BodyPass& pass);

} // namespace zezi
