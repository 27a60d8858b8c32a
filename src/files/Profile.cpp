// INI text as CP932 bytes in; its lines kept in memory, values read and keys set, the text written once.
#include "files/Profile.h"

#include "engine/SourceReader.h"
#include "files/FileService.h"

#include <cstdint>

namespace zezi {

namespace {

// Keeps INI text as a plain list of lines and finds values by scanning that list through FindKey.
// There is no separate index, so a key that was set is seen by the next read. Setting a key
// rewrites or adds single lines, which is how comments, order and unknown lines survive. The file
// functions load the whole text into a document and write the whole document back; the bytes stay
// CP932 throughout.
char FoldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The lines of an INI text without their line ends (CR LF or LF).
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    // A final line end adds no empty line: "a\nb\n" gives two lines. Blank lines in between are
    // kept, so they are written back.
    while (!text.empty()) {
        std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        if (lf == std::string_view::npos)
            break;
        text.remove_prefix(lf + 1);
    }
    return lines;
}

// The section name of a "[name]" line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    // Text after the first "]" is ignored, so "[ Font ] x" names the section "Font".
    return Trim(line.substr(1, close - 1));
}

// The key of a "key=value" line; comments and other lines have none.
std::optional<std::string_view> KeyName(std::string_view line) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';')
        return std::nullopt;
    // The first "=" splits the line, so a value may hold more of them. The byte cannot be the
    // second half of a CP932 character, as those start at 0x40.
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(0, eq));
}

// Where a key stands in the lines: the section's header line and the key's line, when found.
struct KeyPlace {
    std::optional<std::size_t> section; // index of the "[section]" line
    std::size_t sectionEnd = 0;         // one past the section's last non-blank line
    std::optional<std::size_t> key;     // index of the key's line
};

// Walks the lines once for both the key and the place where a missing key would go. For the lines
// "[A]", "x=1", "" and "[B]", a search in A gives section 0 and sectionEnd 2, so a new key lands
// before the blank line.
KeyPlace FindKey(const std::vector<std::string>& lines, std::string_view section, std::string_view key) {
    KeyPlace place;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (auto name = SectionName(lines[i])) {
            if (inside)
                break; // only the first section of that name counts
            inside = ProfileNamesEqual(*name, section);
            if (inside) {
                place.section = i;
                // A section without lines of its own takes a new key directly below its header.
                place.sectionEnd = i + 1;
            }
            continue;
        }
        if (!inside)
            continue;
        if (!Trim(lines[i]).empty())
            place.sectionEnd = i + 1;
        // Later lines with the same key are passed over, but the walk goes on to find the
        // section's end.
        if (!place.key) {
            auto name = KeyName(lines[i]);
            if (name && ProfileNamesEqual(*name, key))
                place.key = i;
        }
    }
    return place;
}

// Reads as far as the digits go: "12abc" gives 12, "-0x10" gives -16, and "0x" alone gives 0
// because a prefix needs at least one character after it.
int ParseProfileInt(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    unsigned base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    std::uint32_t value = 0; // wraps like a 32-bit register on overlong input
    for (char c : s) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        value = value * base + digit;
    }
    // Negating the unsigned value avoids signed overflow, so "-2147483648" comes out exact.
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

} // namespace

bool ProfileNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The second byte of a double-byte character can have the value of an ASCII letter.
        // Folding it would make two different characters equal, so both bytes are compared as they
        // are and skipped together.
        if (IsCp932LeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return true;
}

ProfileDocument::ProfileDocument(std::string_view bytes) : lines_(SplitLines(bytes)) {}

std::optional<std::string> ProfileDocument::Find(std::string_view section, std::string_view key) const {
    const KeyPlace place = FindKey(lines_, section, key);
    if (!place.key)
        return std::nullopt;
    const std::string_view line = lines_[*place.key];
    std::string_view value = Trim(line.substr(line.find('=') + 1));
    // The length test keeps a lone quote character from counting as both ends. Quotes of different
    // kinds are left in place.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::string ProfileDocument::GetString(std::string_view section, std::string_view key, std::string_view def,
                                       std::size_t size) const {
    std::string value = Find(section, key).value_or(std::string(def));
    // The limit holds for def too. With size 32, at most 31 bytes remain.
    if (size > 0 && value.size() > size - 1)
        value.resize(size - 1);
    return value;
}

int ProfileDocument::GetInt(std::string_view section, std::string_view key, int def) const {
    const std::optional<std::string> text = Find(section, key);
    // An empty value counts as missing here, while GetString returns it as empty text.
    if (!text || text->empty())
        return def;
    return ParseProfileInt(*text);
}

void ProfileDocument::SetString(std::string_view section, std::string_view key, std::string_view value) {
    // Without this cut, the rest of the value would become lines of its own when the text is read
    // again, and could pass for other keys.
    value = value.substr(0, value.find_first_of("\r\n"));
    const KeyPlace place = FindKey(lines_, section, key);
    if (place.key) {
        std::string& line = lines_[*place.key];
        // The key keeps the spelling it has in the file, but blanks around it go: "zoom = 5" set
        // to 7 becomes "zoom=7". The new text is built in full before it replaces the line that
        // the views point into.
        line = std::string(Trim(std::string_view(line).substr(0, line.find('=')))) + "=" + std::string(value);
        return;
    }
    std::string keyLine = std::string(key) + "=" + std::string(value);
    if (place.section) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(place.sectionEnd), std::move(keyLine));
        return;
    }
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::move(keyLine));
}

std::string ProfileDocument::Bytes() const {
    std::size_t size = 0;
    // The 2 is for the CR LF added to each line, so the text is built without growing the buffer.
    for (const std::string& line : lines_)
        size += line.size() + 2;
    std::string out;
    out.reserve(size);
    for (const std::string& line : lines_) {
        out += line;
        out += "\r\n";
    }
    return out;
}

bool LoadProfileFile(const std::string& path, ProfileDocument& doc, std::string* reason) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes, reason, kProfileFileLimit)) {
        // A failed read also drops what doc held before, so a caller cannot go on with the values
        // of another file.
        doc = ProfileDocument();
        return false;
    }
    doc = ProfileDocument(bytes);
    return true;
}

ProfileDocument LoadProfileOrEmpty(const std::string& path) {
    ProfileDocument doc;
    LoadProfileFile(path, doc);
    return doc;
}

bool SaveProfileFile(const std::string& path, const ProfileDocument& doc, std::string* reason) {
    return SaveWholeFile(path, doc.Bytes(), reason);
}

bool EditProfileFile(const std::string& path, const std::function<void(ProfileDocument&)>& edit) {
    ProfileDocument doc = LoadProfileOrEmpty(path);
    // The edit runs before this function returns, so callers may pass a lambda that refers to
    // their local variables.
    edit(doc);
    return SaveProfileFile(path, doc);
}

} // namespace zezi
