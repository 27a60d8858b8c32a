// A part's text and instrument in; its error list rows (place in the text, flags, messages) out.
#include "output/ErrorRows.h"

#include "engine/CScoreConverter.h"
#include "engine/ConverterInput.h"
#include "engine/ErrorList.h"
#include "engine/Records.h"
#include "output/HeaderHint.h"

namespace zezi {

std::string RowMessages(const ErrorRow& row) {
    constexpr const char* kSeparator = "; ";
    std::string messages = JoinFlagMessages(row.code, kSeparator);
    // The separator goes in only between flag messages and a hint, so a row with a hint alone
    // starts with the hint.
    if (!row.hint.empty())
        messages += (messages.empty() ? "" : kSeparator) + row.hint;
    return messages;
}

std::vector<ErrorRow> ErrorRowsOf(const ErrorList& errors, ConvResult result, std::string_view text) {
    std::vector<ErrorRow> rows;
    // One extra place for the row without a position that may follow the spans.
    rows.reserve(errors.Count() + 1);
    TextPlaceWalker places(text);
    std::uint32_t spanFlags = 0;
    std::size_t hintedLine = 0;
    for (const auto& [start, span] : errors) {
        ErrorRow row;
        row.hasPosition = true;
        row.start = span.start;
        row.end = span.end;
        row.code = span.code;
        row.place = places.PlaceOf(span.start);
        // Only the first of successive rows on one line asks for a hint: three errors in a row on
        // the same line show it once at most.
        if (row.place.line != hintedLine) {
            hintedLine = row.place.line;
            const std::size_t lineStart = row.place.lineStart;
            row.hint = StandardHeaderHint(text.substr(lineStart, LineEndOf(text, lineStart) - lineStart));
        }
        spanFlags |= span.code;
        rows.push_back(std::move(row));
    }
    // Flags of the result that no span carries get one last row of their own, with no position
    // set. With result 0x5 and spans covering 0x1, that row's code is 0x4.
    if (const std::uint32_t spanless = result & ~spanFlags; spanless != 0) {
        ErrorRow row;
        row.code = spanless;
        rows.push_back(std::move(row));
    }
    return rows;
}

CErrorRowsCheck::CErrorRowsCheck()
    : converter_(std::make_unique<CScoreConverter>()), input_(std::make_unique<PartInput>()) {}

CErrorRowsCheck::~CErrorRowsCheck() = default;

std::vector<ErrorRow> CErrorRowsCheck::Run(int instrument, const std::string& cp932Text) {
    length_ = FillConverterInput(*input_, instrument, cp932Text);
    converter_->Reset();
    converter_->SetInput(input_.get());
    const ConvResult result = converter_->Convert();
    // Places are worked out on the text the converter was given, not on cp932Text, so the spans
    // and the line lookup share the same offsets.
    return ErrorRowsOf(converter_->Errors(), result, CheckedText());
}

// The view refers to input_, which the next Run fills again; copy the text to keep it longer.
std::string_view CErrorRowsCheck::CheckedText() const {
    return std::string_view(input_->text, length_);
}

} // namespace zezi
