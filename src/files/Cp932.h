// CP932 (Shift-JIS) bytes in, UTF-8 out, and back, through glibc iconv.
#pragma once

// Never throws and never stops early: a byte that is not valid CP932 becomes U+FFFD, and a
// character CP932 cannot hold (or a byte that is not valid UTF-8) becomes "?".

#include <string>
#include <string_view>

std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);
