// INI (private-profile) files of CP932 bytes in; key values with defaults out, or one key rewritten.
#pragma once

// Writing leaves every other section, key, comment and the key order as they were.

#include <cstddef>
#include <string>

// The value of key in section, or def when the file, the section or the key is missing. Blanks
// around the value and one pair of enclosing quotes are removed. With size > 0 the result is cut
// to size - 1 bytes, like a fixed buffer of size bytes; 0 means no limit.
std::string GetProfileString(const std::string& file, const std::string& section, const std::string& key,
                             const std::string& def, std::size_t size = 0);

// The value as a decimal integer (a leading sign and "0x" hex are accepted; reading stops at the
// first other character, and a value without digits is 0); def when the key is missing or empty.
int GetProfileInt(const std::string& file, const std::string& section, const std::string& key, int def);

// Sets key in section to value: the old value is replaced in its line, a new key goes after the
// last line of its section, a new section at the end of the file, and a missing file is created.
// Lines are written with CR LF. Returns false when the file could not be written.
bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value);

// Section and key names compare like the Windows profile functions: ASCII letters without regard
// to case, the two bytes of a CP932 double-byte character exactly.
bool ProfileNamesEqual(const std::string& a, const std::string& b);
