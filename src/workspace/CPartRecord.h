// One part of the workspace: its tab name, score file, edit history, instrument, flags and converter.
#pragma once

#include "engine/CScoreConverter.h"
#include "workspace/CEditHistory.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zezi {

// Records own a converter with large buffers: they are built once, in place, and never copied.
struct CPartRecord {
    CPartRecord() = default;
    CPartRecord(const CPartRecord&) = delete;
    CPartRecord& operator=(const CPartRecord&) = delete;

    std::string TabName;   // UTF-8 display text
    std::string FilePath;  // full path of the score file (file system encoding, UTF-8); empty: none
    std::string FileTitle; // UTF-8 display text; empty: no file
    CEditHistory History;  // its current entry is the part's text (CP932)
    TextSelection Selection;
    std::uint8_t Channel = 0;      // MIDI file writer state
    int PendingDelta = 0;          // MIDI file writer state
    int WarningCount = 0;          // error positions of the last conversion
    int ExpressionSeen = 0;        // MIDI file writer state
    int Modified = 0;              // edits not in the file; the caption carries a leading "*"
    int Program = 0;               // instrument value: catalogue number minus 1
    int Session = 0;               // include the part in the performance
    float VolumeFactor = 1.0f;     // MIDI file writer state
    float ExpressionFactor = 1.0f; // MIDI file writer state
    int NeedsConversion = 0;       // converter output is out of date
    int NeedsRewrite = 0;          // the MIDI file is out of date, no new conversion needed

    const std::string& Text() const { return History.CurrentText(); }

    // The part's converter, built on first use: a converter reserves megabytes of records, and
    // most of a workspace's 18 parts are never converted (a short tune converts one).
    CScoreConverter& Converter() const {
        if (!converter_)
            converter_ = std::make_unique<CScoreConverter>();
        return *converter_;
    }

private:
    mutable std::unique_ptr<CScoreConverter> converter_;
};

} // namespace zezi
