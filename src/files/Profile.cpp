// INI files as CP932 bytes in; values read with defaults, or the file rewritten with one key changed.
#include "files/Profile.h"

#include "engine/SourceReader.h"
#include "files/FileService.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace {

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

bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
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

// The lines of an INI text without their line ends (CR LF or LF).
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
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
    return Trim(line.substr(1, close - 1));
}

// The key of a "key=value" line; comments and other lines have none.
std::optional<std::string_view> KeyName(std::string_view line) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';')
        return std::nullopt;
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

KeyPlace FindKey(const std::vector<std::string_view>& lines, std::string_view section, std::string_view key) {
    KeyPlace place;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (auto name = SectionName(lines[i])) {
            if (inside)
                break; // only the first section of that name counts
            inside = NamesEqual(*name, section);
            if (inside) {
                place.section = i;
                place.sectionEnd = i + 1;
            }
            continue;
        }
        if (!inside)
            continue;
        if (!Trim(lines[i]).empty())
            place.sectionEnd = i + 1;
        if (!place.key) {
            auto name = KeyName(lines[i]);
            if (name && NamesEqual(*name, key))
                place.key = i;
        }
    }
    return place;
}

std::optional<std::string> ReadValue(const std::string& file, const std::string& section,
                                     const std::string& key) {
    std::string text;
    if (!ReadWholeFile(file, text))
        return std::nullopt;
    std::vector<std::string_view> lines = SplitLines(text);
    KeyPlace place = FindKey(lines, section, key);
    if (!place.key)
        return std::nullopt;
    std::string_view line = lines[*place.key];
    std::string_view value = Trim(line.substr(line.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

} // namespace

bool ProfileNamesEqual(const std::string& a, const std::string& b) {
    return NamesEqual(a, b);
}

std::string GetProfileString(const std::string& file, const std::string& section, const std::string& key,
                             const std::string& def, std::size_t size) {
    std::string value = ReadValue(file, section, key).value_or(def);
    if (size > 0 && value.size() > size - 1)
        value.resize(size - 1);
    return value;
}

int GetProfileInt(const std::string& file, const std::string& section, const std::string& key, int def) {
    std::optional<std::string> text = ReadValue(file, section, key);
    if (!text || text->empty())
        return def;
    std::string_view s = *text;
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
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value) {
    std::string text;
    ReadWholeFile(file, text); // a missing file starts empty
    std::vector<std::string_view> lines = SplitLines(text);
    KeyPlace place = FindKey(lines, section, key);

    std::string keyLine;
    if (place.key) {
        std::string_view old = lines[*place.key];
        keyLine = std::string(Trim(old.substr(0, old.find('=')))) + "=" + value;
    } else {
        keyLine = key + "=" + value;
    }
    std::string sectionLine = "[" + section + "]";

    std::string out;
    out.reserve(text.size() + keyLine.size() + sectionLine.size() + 8);
    auto put = [&out](std::string_view line) {
        out.append(line);
        out.append("\r\n");
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (place.key && i == *place.key) {
            put(keyLine);
            continue;
        }
        put(lines[i]);
        if (!place.key && place.section && i + 1 == place.sectionEnd)
            put(keyLine);
    }
    if (!place.section) {
        put(sectionLine);
        put(keyLine);
    }
    return WriteFileAtomic(file, out, nullptr, false);
}
