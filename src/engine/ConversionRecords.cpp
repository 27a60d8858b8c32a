// Error requests of the stages in, clamped spans over the part's text out; and Clear of one conversion.
#include "engine/ConversionRecords.h"

#include <cstring>

namespace zezi {

// Keeps token bytes and records for one conversion and turns the stages' errors into spans of the
// part's text. Tokens are copied into the text store and a pool record, which stay valid until
// Clear. Errors on tokens and items find their place through the block's track, and both end in
// AddError, which does the clamping.
const char* TextStore::Keep(const char* bytes, std::size_t length) {
    if (length > kCapacity - used_)
        return nullptr;
    char* kept = bytes_ + used_;
    // Zero bytes still yield a position, so KeepToken does not take an empty extra for a full
    // store.
    if (length > 0)
        std::memcpy(kept, bytes, length);
    used_ += length;
    return kept;
}

ConversionRecords::ConversionRecords() : pages(MappedBytes()) {}

std::size_t ConversionRecords::MappedBytes() {
    return decltype(itemPool)::MappedBytes() + decltype(trackPool)::MappedBytes() +
           decltype(tokenPool)::MappedBytes() + CPageMapping::ArrayBytes<char>(TextStore::kCapacity) +
           TrackMap::MappedBytes(kTrackCapacity) + 2 * TokenList::MappedBytes(kTokenCapacity) +
           2 * ItemTimeline::MappedBytes(kItemCapacity) + MessageTimeline::MappedBytes() +
           NoteSourceTable::MappedBytes() + EventList::MappedBytes();
}

void ConversionRecords::AddError(std::uint32_t start, std::uint32_t length, std::uint32_t code) {
    // Clamped in 64 bits so that no span can leave the text, whatever the stage computed.
    const std::uint64_t limit = textLength;
    const std::uint64_t first = start < limit ? start : limit;
    // With a limit of 100, start 95 and length 10 give 95 to 100, and start 120 gives the empty
    // span 100 to 100.
    std::uint64_t last = static_cast<std::uint64_t>(start) + length;
    if (last > limit)
        last = limit;
    errors.Add(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last), code);
}

void ConversionRecords::AddTokenError(const ScoreToken& token, std::uint32_t code, SpanMode mode) {
    // Checked before the cast to 16 bits, which would turn block 0x10000 into block 0.
    if (token.blockId > 0xFFFF)
        return;
    const auto found = tracks.find(static_cast<std::uint16_t>(token.blockId));
    if (found == tracks.end() || found->second == nullptr)
        return;
    const std::uint64_t textLen = strnlen(token.text, kTokenTextSize + 1);
    const std::uint64_t extraLen = strnlen(token.extra, kTokenExtraSize + 1);
    // A text of 3 bytes with an extra of 2 gives length 3 for the text alone, 3 for Extra and 6
    // for Both.
    std::uint64_t length = textLen;
    if (mode == SpanMode::Extra)
        length = extraLen + 1;
    else if (mode == SpanMode::Both)
        length = textLen + extraLen + 1;
    // Token offsets count from the track's start. The sum is tested in 64 bits, since a cast first
    // could wrap a large one back into the text.
    const std::uint64_t start = static_cast<std::uint64_t>(found->second->startOffset) + token.offset;
    if (start > textLength)
        AddError(textLength, 0, code);
    else
        AddError(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(length), code);
}

// An item knows only its block and token number, so the span comes from the kept token and covers
// its text without the extra.
void ConversionRecords::AddItemError(const MusicItem& item, std::uint32_t code) {
    if (item.blockId > 1)
        return;
    const TokenRecord* token = tokens[item.blockId].At(item.tokenNo);
    if (token == nullptr)
        return;
    const auto track = tracks.find(static_cast<std::uint16_t>(item.blockId));
    if (track == tracks.end() || track->second == nullptr)
        return;
    const std::uint64_t start = static_cast<std::uint64_t>(track->second->startOffset) + token->offset;
    const std::uint32_t length = token->textLength;
    if (start > textLength)
        AddError(textLength, 0, code);
    else
        AddError(static_cast<std::uint32_t>(start), length, code);
}

// The record is acquired last, so a full text store uses up no record; bytes already kept stay
// taken until Clear.
TokenRecord* ConversionRecords::KeepToken(const ScoreToken& token) {
    const std::size_t textLen = strnlen(token.text, kTokenTextSize);
    const std::size_t extraLen = strnlen(token.extra, kTokenExtraSize);
    const char* text = tokenTexts.Keep(token.text, textLen);
    const char* extra = text != nullptr ? tokenTexts.Keep(token.extra, extraLen) : nullptr;
    TokenRecord* record = extra != nullptr ? tokenPool.Acquire() : nullptr;
    if (record == nullptr)
        return nullptr;
    record->text = text;
    record->extra = extra;
    record->offset = token.offset;
    record->kind = static_cast<std::uint8_t>(token.kind);
    record->textLength = static_cast<std::uint8_t>(textLen);
    record->extraLength = static_cast<std::uint8_t>(extraLen);
    record->blockId = static_cast<std::uint8_t>(token.blockId);
    return record;
}

// The maps and timelines drop their pointers before the pools take the records back.
void ConversionRecords::Clear() {
    tracks.clear();
    for (auto& map : tokens)
        map.clear();
    for (auto& timeline : items)
        timeline.clear();
    messages.Clear();
    notes.Clear();
    events.Clear();
    itemPool.ReleaseAll();
    trackPool.ReleaseAll();
    tokenPool.ReleaseAll();
    tokenTexts.Clear();
    messagePool.ReleaseAll();
    errors.Clear();
    textLength = kMaxScoreText;
}

} // namespace zezi
