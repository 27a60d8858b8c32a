// A CP932 text and byte offsets in; the line, column and box position of each offset, and where its line
// ends, out.
#include "output/TextPlace.h"

#include "engine/SourceReader.h"
#include "files/Cp932.h"

namespace zezi {

namespace {

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// How many bytes from i make one character or line break as the decoder and the score box take
// them: 2 for a double-byte character that decodes and for a CR LF pair, else 1.
std::size_t UnitBytesAt(std::string_view text, std::size_t i) {
    if (i + 1 >= text.size())
        return 1;
    const auto c = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (c == '\r' && next == '\n')
        return 2;
    return IsCp932LeadByte(c) && Cp932PairDecodes(c, next) ? 2 : 1;
}

} // namespace

TextPlace TextPlaceWalker::PlaceOf(std::size_t offset) {
    while (byte_ < text_.size()) {
        const std::size_t bytes = UnitBytesAt(text_, byte_);
        if (byte_ + bytes > offset)
            break;
        const bool lineBreak = IsLineBreak(text_[byte_]);
        byte_ += bytes;
        ++place_.position;
        if (lineBreak) {
            ++place_.line;
            place_.column = 1;
            place_.lineStart = byte_;
        } else {
            ++place_.column;
        }
    }
    return place_;
}

std::size_t LineEndOf(std::string_view text, std::size_t lineStart) {
    std::size_t end = lineStart;
    while (end < text.size() && !IsLineBreak(text[end]))
        ++end;
    return end;
}

} // namespace zezi
