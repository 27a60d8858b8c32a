// libFuzzer target: arbitrary bytes in; a trap out when a conversion leaves unsound spans or events.
#include "engine/CScoreConverter.h"
#include "engine/ConverterInput.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace zezi {

// The first byte picks the instrument and the track limit; the rest is the score text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr std::int16_t kInstruments[] = {0, 200, 201, 300, 338, -1};
    static constexpr std::uint16_t kTrackLimits[] = {2, 1, 0, 3};

    auto input = std::make_unique<PartInput>();
    FillConverterInput(*input, size > 0 ? kInstruments[data[0] % 6] : 0, "");
    input->maxTracks = size > 0 ? kTrackLimits[(data[0] / 6) % 4] : 2;
    // Raw bytes, NULs included: the converter must cope with whatever lies in the buffer.
    const std::size_t textSize = size > 1 ? (size - 1 < kMaxScoreText ? size - 1 : kMaxScoreText) : 0;
    if (textSize > 0)
        std::memcpy(input->text, data + 1, textSize);
    input->text[textSize] = '\0';

    auto converter = std::make_unique<CScoreConverter>();
    converter->Reset();
    converter->SetInput(input.get());
    converter->Convert();

    const std::size_t length = std::strlen(converter->Input().text);
    for (const auto& [start, span] : converter->Errors())
        if (span.start > span.end || span.end > length || span.code == 0 || (span.code & CONV_FAILED) != 0)
            __builtin_trap();
    ErrorSpan first;
    std::uint32_t count = 0;
    converter->GetFirstError(first, count);
    if (count != converter->Errors().Count())
        __builtin_trap();
    const EventList& events = converter->GetEventList();
    if (events.count > kEventCapacity || events.count < 2)
        __builtin_trap();
    if (events.count < kEventCapacity && !IsEndRecord(events[events.count - 1]))
        __builtin_trap();
    // Each note names its own note-on record, in order, and a note-off record of the same key
    // (or none, and then ends where it starts).
    std::uint32_t previousOn = 0;
    for (const NoteSource& note : converter->GetNoteSources()) {
        if (note.onEvent >= events.count || note.onEvent < previousOn || note.End() > length)
            __builtin_trap();
        const MidiMessage& on = events[note.onEvent].message;
        if (on.status != 0x90)
            __builtin_trap();
        previousOn = note.onEvent + 1;
        if (note.offEvent == kNoEvent) {
            if (note.offMs != note.onMs)
                __builtin_trap();
        } else if (note.offEvent >= events.count || events[note.offEvent].message.status != 0x80 ||
                   events[note.offEvent].message.data1 != on.data1) {
            __builtin_trap();
        }
    }
    return 0;
}

} // namespace zezi
