// Tie joining: a block's item timeline in, that timeline with each chain of tied notes fused out.
#include "engine/PostProcess.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kMaxChain = 5;       // notes in one tie chain
constexpr int kPartnerWindow = 30; // entries searched for the next partner
constexpr float kMinJoinedTicks = 30.0f;
constexpr float kMaxJoinedTicks = 30720.0f;

bool IsPartner(const MusicItem* candidate, const MusicItem& last) {
    return candidate != nullptr && candidate->kind == ITEM_NOTE && candidate->noteSeq == last.noteSeq + 1 &&
           ClampedNoteId(*candidate) == ClampedNoteId(last);
}

} // namespace

ConvResult JoinTies(ItemTimeline* items, ConversionRecords& records) {
    if (items == nullptr)
        return CONV_FAILED;
    ConvResult result = CONV_OK;
    for (auto it = items->begin(); it != items->end(); ++it) {
        MusicItem* head = it->second;
        if (head == nullptr) {
            result |= CONV_FAILED;
            continue;
        }
        if (head->kind != ITEM_NOTE || head->tiedToNext == 0)
            continue;

        // The members behind the head, in chain order.
        std::array<ItemTimeline::iterator, kMaxChain - 1> followers;
        int chain = 1;
        const MusicItem* last = head;
        auto next = std::next(it);
        for (int looked = 0; next != items->end() && looked < kPartnerWindow && chain < kMaxChain;
             ++looked, ++next) {
            MusicItem* candidate = next->second;
            if (!IsPartner(candidate, *last))
                continue;
            followers[chain - 1] = next;
            ++chain;
            last = candidate;
            if (candidate->tiedToNext == 0)
                break;
        }

        float length = head->lengthTicks;
        head->tiedToNext = 0;
        for (int k = 0; k < chain - 1; ++k) {
            MusicItem* member = followers[k]->second;
            length += member->lengthTicks;
            member->tiedToNext = 0;
        }
        head->lengthTicks = std::clamp(length, kMinJoinedTicks, kMaxJoinedTicks);
        for (int k = 0; k < chain - 1; ++k) {
            records.itemPool.Release(followers[k]->second);
            items->erase(followers[k]);
        }
    }
    return result;
}
