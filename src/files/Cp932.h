// Text between CP932 (Shift-JIS) bytes and UTF-8, through glibc iconv. Never throws and never stops
// early: a byte that is not valid CP932 becomes U+FFFD, and a character CP932 cannot hold (or a
// byte that is not valid UTF-8) becomes "?".
#pragma once

#include <string>
#include <string_view>

std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);
