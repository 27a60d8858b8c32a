// Drum key ranges: a drum block's item timeline in, out-of-range notes turned into reported rests out.
#include "engine/DrumRange.h"

#include "engine/BuildMessages.h"
#include "engine/Instruments.h"

namespace zezi {

ConvResult CheckDrumRange(ItemTimeline& items, int instrument, ConversionRecords& records) {
    std::int32_t lowest;
    std::int32_t highest;
    if (instrument == kDrumSetValue) {
        lowest = 35; // acoustic bass drum .. ride cymbal 2
        highest = 59;
    } else if (instrument == kPercussionSetValue) {
        lowest = 60; // high bongo .. open triangle
        highest = 81;
    } else {
        return CONV_OK;
    }
    ConvResult result = CONV_OK;
    for (auto& [time, item] : items) {
        if (item == nullptr) {
            result |= CONV_FAILED;
            continue;
        }
        if (item->kind != ITEM_NOTE)
            continue;
        // The drum set is written two octaves above the keys it plays.
        if (instrument == kDrumSetValue)
            item->octave -= 2;
        const std::int32_t key = MidiNoteNumber(*item);
        if (key < lowest || key > highest) {
            item->kind = ITEM_REST;
            records.AddItemError(*item, CONV_ERR_DRUM);
            result |= CONV_ERR_DRUM;
        }
    }
    return result;
}

} // namespace zezi
