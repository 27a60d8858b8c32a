// Inline field tokens in, changes of the block's state and their marker items out.
#include "engine/Fields.h"

#include "engine/BodyPass.h"
#include "engine/Instruments.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zezi {

namespace {

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

struct UnitRow {
    const char* value;
    std::uint32_t ticks;
};

constexpr UnitRow kUnits[] = {
    {"1/16", 120}, {"/16", 120}, {"1/8", 240},  {"/8", 240},  {"1/4", 480}, {"/4", 480},
    {"1/2", 960},  {"/2", 960},  {"1/1", 1920}, {"/1", 1920}, {"1", 1920},
};

// The value as a number limited to lo..hi; `fallback` when it is empty or no number.
std::int32_t LimitedNumber(const char* value, std::int32_t fallback, std::int32_t lo, std::int32_t hi) {
    std::int32_t number = 0;
    if (!FieldNumber(value, number))
        number = fallback;
    return std::clamp(number, lo, hi);
}

// Tone rule: only the game's instruments have tones; the value counts programs from 1, and
// anything that is not one of the instrument's programs selects its default program.
bool ToneProgram(std::int16_t instrument, const char* value, std::uint32_t& program) {
    if (!IsGameInstrument(instrument))
        return false;
    const std::int32_t* row = ToneTable[instrument - 300];
    program = static_cast<std::uint32_t>(row[0]);
    std::int32_t number = 0;
    if (!FieldNumber(value, number))
        return true;
    const long long wanted = static_cast<long long>(number) - 1;
    if (wanted < 0 || wanted > 127)
        return true;
    for (int i = 0; i < kToneColumns && row[i] >= 0; ++i)
        if (row[i] == wanted) {
            program = static_cast<std::uint32_t>(wanted);
            break;
        }
    return true;
}

} // namespace

bool FieldNumber(const char* value, std::int32_t& number) {
    if (value == nullptr)
        return false;
    const char* p = value;
    while (IsWhiteSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return false;
    // Saturate just past the 32-bit range so long digit runs cannot overflow.
    constexpr long long kCap = 1LL << 32;
    long long magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = std::min(kCap, magnitude * 10 + (*p - '0'));
    if (*p != '\0')
        return false;
    const long long signedValue = negative ? -magnitude : magnitude;
    number = static_cast<std::int32_t>(std::clamp<long long>(
        signedValue, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    return true;
}

std::uint32_t UnitTicksOf(const char* value) {
    for (const UnitRow& row : kUnits)
        if (std::strcmp(row.value, value) == 0)
            return row.ticks;
    return 480;
}

ConvResult ParseField(std::uint32_t tokenNo, const ScoreToken& token, MusicItem& item,
                      InterpreterState& state) {
    const char letter = token.text[0];
    if (letter == '\0' || std::strchr("KLQVvC", letter) == nullptr || token.text[1] != ':')
        return CONV_ERR_INFO_FIELD;

    // Everything after the first colon, untrimmed; further colons belong to it. Read in place: the
    // token's text is terminated.
    const char* value = token.text + 2;

    switch (letter) {
    case 'K':
        state.keyId = KeyIdOfName(value);
        item.kind = ITEM_KEY;
        item.keyId = static_cast<std::uint8_t>(state.keyId);
        break;
    case 'L':
        state.unitTicks = UnitTicksOf(value);
        item.kind = ITEM_UNIT_LENGTH;
        break;
    case 'Q':
        state.tempo = static_cast<std::uint32_t>(LimitedNumber(value, 120, 32, 255));
        item.kind = ITEM_TEMPO;
        item.tempo = static_cast<std::uint8_t>(state.tempo);
        break;
    case 'V':
        item.kind = ITEM_VOLUME;
        item.volume = static_cast<std::uint8_t>(LimitedNumber(value, 100, 0, 127));
        break;
    case 'v':
        state.velocity = static_cast<std::uint16_t>(LimitedNumber(value, 100, 1, 127));
        item.kind = ITEM_VELOCITY;
        break;
    case 'C':
        if (std::uint32_t program = 0; ToneProgram(state.instrument, value, program))
            item.program = static_cast<std::uint8_t>(program);
        else
            return CONV_ERR_INFO_FIELD;
        item.kind = ITEM_TONE;
        break;
    }
    item.blockId = token.blockId;
    item.tokenNo = tokenNo;
    return CONV_OK;
}

ConvResult InterpretFieldToken(std::uint32_t tokenNo, const ScoreToken& token, BodyPass& pass) {
    MusicItem* item = pass.records.itemPool.Acquire();
    if (item == nullptr)
        return CONV_FAILED;
    const ConvResult code = ParseField(tokenNo, token, *item, pass.state);
    pass.KeepState();
    if (code == CONV_OK) {
        // A field takes no time: the next note starts at the same time.
        pass.Place(item);
    } else {
        pass.records.AddTokenError(token, CONV_ERR_INFO_FIELD, SpanMode::Plain);
        pass.records.itemPool.Release(item);
    }
    return code;
}

} // namespace zezi
