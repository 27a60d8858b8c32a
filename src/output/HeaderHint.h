// One line of CP932 score text in; how to write it in the dialect when it is a standard ABC header, out.
#pragma once

#include <string>
#include <string_view>

namespace zezi {

// For a line that starts with a standard ABC header field ("L:1/8", "T:Title"), which the dialect
// does not read as a field: the key, unit length and tempo fields become the dialect's inline
// field, "<L:1/8> のように書いてください"; every other field becomes a comment, "%T:Title のように
// コメントとして書いてください". Empty for any other line. The text is UTF-8.
std::string StandardHeaderHint(std::string_view cp932Line);

} // namespace zezi
