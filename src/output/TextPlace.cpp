// A CP932 text and byte offsets in; the line and column of each offset, and where its line ends, out.
#include "output/TextPlace.h"

#include "files/Cp932.h"

namespace {

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

TextPlace TextPlaceWalker::PlaceOf(std::size_t offset) {
    while (byte_ < text_.size()) {
        const std::size_t bytes = Cp932UnitBytesAt(text_, byte_);
        if (byte_ + bytes > offset)
            break;
        const bool lineBreak = IsLineBreak(text_[byte_]);
        byte_ += bytes;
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
