// One part's converter: score text (PartInput) in; event list, error spans and result flags out.
#pragma once

#include "engine/ConvResult.h"
#include "engine/ConversionRecords.h"
#include "engine/EventList.h"
#include "engine/NoteSources.h"
#include "engine/Records.h"

namespace zezi {

class CScoreConverter {
public:
    CScoreConverter();
    CScoreConverter(const CScoreConverter&) = delete;
    CScoreConverter& operator=(const CScoreConverter&) = delete;

    void Reset();
    void SetInput(const PartInput* input);
    // Runs every stage in order; expects a freshly reset converter.
    ConvResult Convert();
    // The number of spans, and a copy of the first one (all zero when there is none).
    void GetFirstError(ErrorSpan& span, std::uint32_t& count) const;
    const EventList& GetEventList() const { return records_.events; }
    EventList& GetEventList() { return records_.events; }
    // Each sounding note of the last conversion with its source bytes and event records; empty
    // when the converter leaves it unfilled.
    const NoteSourceTable& GetNoteSources() const { return records_.notes; }
    // Whether the conversions fill the note sources (they do unless told otherwise): a caller that
    // never reads them saves their writing and their pages. Kept by Reset.
    void FillNoteSources(bool fill) { records_.fillNoteSources = fill; }
    const ErrorList& Errors() const { return records_.errors; }
    const PartInput& Input() const { return input_; }
    // For tests and the stages' own checks.
    const ConversionRecords& Records() const { return records_; }

private:
    PartInput input_;
    ConversionRecords records_;
};

} // namespace zezi
