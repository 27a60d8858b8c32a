// Tie joining: a block's item timeline in, that timeline with each chain of tied notes fused out.
#include "engine/TieJoin.h"

#include "engine/BuildMessages.h"

#include <algorithm>
#include <array>
#include <memory>

namespace zezi {

namespace {

constexpr int kMaxChain = 5;       // notes in one tie chain
constexpr int kPartnerWindow = 30; // entries searched for the next partner
constexpr float kMinJoinedTicks = 30.0f;
constexpr float kMaxJoinedTicks = 30720.0f;

bool IsPartner(const MusicItem* candidate, const MusicItem& last) {
    return candidate != nullptr && candidate->kind == ITEM_NOTE && candidate->noteSeq == last.noteSeq + 1 &&
           ClampedNoteId(*candidate) == ClampedNoteId(last);
}

// Widens the head's source bytes over a member's: the chain sounds as the one note written there.
void CoverSource(MusicItem& head, const MusicItem& member) {
    const std::uint32_t start = std::min(head.sourceOffset, member.sourceOffset);
    const std::uint32_t end =
        std::max(head.sourceOffset + head.sourceLength, member.sourceOffset + member.sourceLength);
    head.sourceOffset = start;
    head.sourceLength = static_cast<std::uint16_t>(end - start);
}

// Put in the place of an absorbed member, which is passed over from then on as if it were gone:
// dropped as JoinTies goes by, or read as an item of no kind by a pass that leaves it in place.
// Never handed out by a pool, so no item is taken for it, and never written.
MusicItem* AbsorbedMark() {
    static MusicItem mark;
    return &mark;
}

} // namespace

void JoinChain(ItemTimeline::value_type* entries, std::size_t head, std::size_t count,
               ConversionRecords& records) {
    MusicItem* const absorbed = AbsorbedMark();
    MusicItem& first = *entries[head].second;
    // The members behind the head, in chain order.
    std::array<std::size_t, kMaxChain - 1> followers;
    int chain = 1;
    const MusicItem* last = &first;
    int looked = 0;
    for (std::size_t next = head + 1; next < count && looked < kPartnerWindow && chain < kMaxChain; ++next) {
        MusicItem* candidate = entries[next].second;
        if (candidate == absorbed)
            continue;
        ++looked;
        if (!IsPartner(candidate, *last))
            continue;
        followers[chain - 1] = next;
        ++chain;
        last = candidate;
        if (candidate->tiedToNext == 0)
            break;
    }

    float length = first.lengthTicks;
    first.tiedToNext = 0;
    for (int k = 0; k < chain - 1; ++k) {
        MusicItem* member = entries[followers[k]].second;
        length += member->lengthTicks;
        member->tiedToNext = 0;
        CoverSource(first, *member);
    }
    first.lengthTicks = std::clamp(length, kMinJoinedTicks, kMaxJoinedTicks);
    for (int k = 0; k < chain - 1; ++k) {
        records.itemPool.Release(entries[followers[k]].second);
        entries[followers[k]].second = absorbed;
    }
}

ConvResult JoinTies(ItemTimeline* items, ConversionRecords& records) {
    if (items == nullptr)
        return CONV_FAILED;
    ConvResult result = CONV_OK;
    const auto entry = items->begin();
    const std::size_t count = items->size();
    MusicItem* const absorbed = AbsorbedMark();
    // One pass: the entries kept move up over the absorbed ones behind them, so the rest of the
    // timeline is moved once in all rather than at every erasure. Members lie behind their head,
    // where the pass has not yet moved anything.
    auto kept = entry;
    for (std::size_t at = 0; at < count; ++at) {
        MusicItem* head = entry[at].second;
        if (head == absorbed)
            continue;
        // Copied in place too until an entry is absorbed: a store costs less than a test.
        *kept++ = entry[at];
        if (head == nullptr) {
            result |= CONV_FAILED;
            continue;
        }
        if (head->tiedToNext != 0 && head->kind == ITEM_NOTE)
            JoinChain(std::to_address(entry), at, count, records);
    }
    items->erase(kept, items->end());
    return result;
}

} // namespace zezi
