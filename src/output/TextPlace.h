// A CP932 text and byte offsets in; the line, column and box position of each offset, and where its line
// ends, out.
#pragma once

#include <cstddef>
#include <string_view>

namespace zezi {

// A CR LF pair, a lone CR and a LF each end a line. Columns count characters, so a double-byte
// character is one column, as the score box shows it; the box counts every character and line
// break as one position (every CP932 character lies in the Basic Multilingual Plane).
struct TextPlace {
    std::size_t line = 1;      // from 1
    std::size_t column = 1;    // from 1
    std::size_t lineStart = 0; // byte offset of the line's first byte
    int position = 0;          // characters and line breaks before it: the score box's position
};

// Places ascending byte offsets of one text in one pass: each offset asked for must not be smaller
// than the one before. An offset inside a double-byte character or a CR LF pair is placed at the
// character's start; an offset past the end at the end.
class TextPlaceWalker {
public:
    explicit TextPlaceWalker(std::string_view text) : text_(text) {}
    TextPlace PlaceOf(std::size_t offset);

private:
    std::string_view text_;
    std::size_t byte_ = 0;
    TextPlace place_;
};

// The byte offset of the CR or LF that ends the line starting at lineStart, or the text's size.
std::size_t LineEndOf(std::string_view text, std::size_t lineStart);

} // namespace zezi
