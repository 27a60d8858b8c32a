// CP932 (Shift-JIS) bytes in, UTF-8 out, and back, through glibc iconv.
#pragma once

// Never throws and never stops early: a byte that is not valid CP932 becomes U+FFFD, and a
// character CP932 cannot hold (or a byte that is not valid UTF-8) becomes "?".

#include <cstddef>
#include <string>
#include <string_view>

namespace zezi {

std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

// True when the UTF-8 text comes back from CP932 as it was (no "?" for a character CP932 lacks).
bool Cp932Holds(std::string_view utf8);

// True when lead and trail decode as one CP932 double-byte character; a pair that does not
// becomes a replacement character for its lead byte, and decoding goes on at the trail byte.
bool Cp932PairDecodes(unsigned char lead, unsigned char trail);

// CP932 bytes cut to at most limit bytes without splitting a double-byte character.
std::string CutCp932(std::string cp932, std::size_t limit);

} // namespace zezi
