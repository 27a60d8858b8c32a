// A part's text and instrument in; its error list rows (place in the text, flags, messages) out.
#pragma once

#include "engine/ConvResult.h"
#include "output/TextPlace.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zezi {

class CScoreConverter;
class ErrorList;
struct PartInput;

// One row of an error list: an error span with its place in the text, or (hasPosition false) the
// result flags of the conversion that no span carries, such as a block cut by the time limit.
struct ErrorRow {
    bool hasPosition = false;
    std::uint32_t start = 0; // byte offsets into the converted text, end = start + length
    std::uint32_t end = 0;
    std::uint32_t code = 0;
    TextPlace place;
    std::string hint; // how to write a standard ABC header in the dialect; on a line's first row only
};

// The row's flag messages (JoinFlagMessages), followed by its hint, joined by "; ".
std::string RowMessages(const ErrorRow& row);

// One row per span in text order, then one without a position when the result holds flags that
// no span carries. text is the converted text the spans point into.
std::vector<ErrorRow> ErrorRowsOf(const ErrorList& errors, ConvResult result, std::string_view text);

// Converts a part as the error check does, with a converter of its own, and lists its rows.
class CErrorRowsCheck {
public:
    CErrorRowsCheck();
    ~CErrorRowsCheck();
    CErrorRowsCheck(const CErrorRowsCheck&) = delete;
    CErrorRowsCheck& operator=(const CErrorRowsCheck&) = delete;

    // At most the first 20,000 bytes of the text are converted.
    std::vector<ErrorRow> Run(int instrument, const std::string& cp932Text);
    // The bytes the last run converted.
    std::string_view CheckedText() const;

private:
    std::unique_ptr<CScoreConverter> converter_;
    std::unique_ptr<PartInput> input_;
    std::size_t length_ = 0;
};

} // namespace zezi
