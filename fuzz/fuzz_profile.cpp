// libFuzzer target: arbitrary bytes in as a profile text and a value; a trap out when reading, setting and
// writing disagree.
#include "files/Profile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zezi {

namespace {

constexpr std::array<std::string_view, 5> kSections = {"Public", "Tab1", "font", "\x83\x41", "S"};
constexpr std::array<std::string_view, 5> kKeys = {"Solo", "TabName", "filepath", "\x83\x41x", "K"};

// What a value reads back as once set: up to its first line end, without surrounding blanks and
// one pair of enclosing quotes.
std::string ReadBack(std::string_view value) {
    value = value.substr(0, value.find_first_of("\r\n"));
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

} // namespace

// The first byte picks the section and key, the bytes up to the next zero byte are the value, the
// rest is the profile text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t zero = all.find('\0');
    const std::string_view value = all.substr(0, zero);
    const std::string_view text = zero == std::string_view::npos ? std::string_view() : all.substr(zero + 1);
    const std::size_t section = data[0] % kSections.size();
    const std::size_t key = (data[0] / kSections.size()) % kKeys.size();

    ProfileDocument doc(text);
    const std::string written = doc.Bytes();
    Check(ProfileDocument(written).Bytes() == written); // a written text reads back as itself

    std::array<std::array<std::optional<std::string>, kKeys.size()>, kSections.size()> before;
    for (std::size_t s = 0; s < kSections.size(); ++s)
        for (std::size_t k = 0; k < kKeys.size(); ++k)
            before[s][k] = doc.Find(kSections[s], kKeys[k]);

    doc.SetString(kSections[section], kKeys[key], value);
    const ProfileDocument reread(doc.Bytes());
    for (std::size_t s = 0; s < kSections.size(); ++s) {
        for (std::size_t k = 0; k < kKeys.size(); ++k) {
            const std::optional<std::string> now = reread.Find(kSections[s], kKeys[k]);
            Check(now == doc.Find(kSections[s], kKeys[k]));
            if (s == section && k == key)
                Check(now == ReadBack(value));
            else
                Check(now == before[s][k]); // no other key changes
        }
    }
    return 0;
}

} // namespace zezi
