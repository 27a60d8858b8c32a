// INI (private-profile) text of CP932 bytes in; values by section and key, keys set, and the whole text out.
#pragma once

// The text is parsed once into its lines and written once: every section, key, comment and the key
// order the document does not change stay as they were. Lines are written with CR LF.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zezi {

class ProfileDocument {
public:
    ProfileDocument() = default;
    // Line ends may be CR LF or LF.
    explicit ProfileDocument(std::string_view bytes);

    // The value of key in section, when present. Blanks around the value and one pair of enclosing
    // quotes are removed. Only the first section of a name counts, and its first line of the key.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    // The value, or def when the section or the key is missing. With size > 0 the result is cut
    // to size - 1 bytes, like a fixed buffer of size bytes; 0 means no limit.
    std::string GetString(std::string_view section, std::string_view key, std::string_view def,
                          std::size_t size = 0) const;

    // The value as a decimal integer (a leading sign and "0x" hex are accepted; reading stops at the
    // first other character, and a value without digits is 0); def when the key is missing or empty.
    int GetInt(std::string_view section, std::string_view key, int def) const;

    // Sets key in section to value: the old value is replaced in its line, a new key goes after the
    // last line of its section, a new section at the end. A value ends at its first line end.
    void SetString(std::string_view section, std::string_view key, std::string_view value);

    // The whole text, each line ended by CR LF.
    std::string Bytes() const;

private:
    std::vector<std::string> lines_; // without their line ends
};

// The largest profile file read (project and settings files are a few kilobytes).
inline constexpr std::size_t kProfileFileLimit = std::size_t{1} << 20;

// Reads the file into doc. Returns false, with doc empty and reason (when given) saying why, when
// the file cannot be read.
bool LoadProfileFile(const std::string& path, ProfileDocument& doc, std::string* reason = nullptr);

// The document of a settings file: a missing or unreadable file gives an empty one, without a
// report (the defaults apply, and a save starts the file afresh).
ProfileDocument LoadProfileOrEmpty(const std::string& path);

// Writes the document's text as the file's new content; false, with reason, when it cannot.
bool SaveProfileFile(const std::string& path, const ProfileDocument& doc, std::string* reason = nullptr);

// The file's document (empty when missing or unreadable), changed by edit and written back once;
// everything edit leaves alone stays as it was. False when the file cannot be written.
bool EditProfileFile(const std::string& path, const std::function<void(ProfileDocument&)>& edit);

// Section and key names compare like the Windows profile functions: ASCII letters without regard
// to case, the two bytes of a CP932 double-byte character exactly.
bool ProfileNamesEqual(std::string_view a, std::string_view b);

} // namespace zezi
