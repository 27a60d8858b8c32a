// CP932 bytes in, UTF-8 out and back, with a fixed replacement for what cannot be converted.
#include "files/Cp932.h"

#include "engine/SourceReader.h"

#include <algorithm>
#include <bitset>
#include <cerrno>

#include <iconv.h>

namespace zezi {

namespace {

// How many bytes of a refused UTF-8 character to skip: the whole character when it is well formed
// (CP932 cannot hold it), else the lead byte with the continuation bytes that follow it (a cut-off
// or broken sequence), at least one byte.
std::size_t Utf8SkipLength(std::string_view s) {
    unsigned char c = static_cast<unsigned char>(s[0]);
    std::size_t n = (c >= 0xC2 && c <= 0xDF)   ? 2
                    : (c >= 0xE0 && c <= 0xEF) ? 3
                    : (c >= 0xF0 && c <= 0xF4) ? 4
                                               : 1;
    std::size_t i = 1;
    while (i < n && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

// Converts text with iconv; whatever the converter refuses is skipped (skip gives how many bytes)
// and replaced by replacement.
template <class Skip>
std::string Convert(const char* to, const char* from, std::string_view text, std::string_view replacement,
                    Skip skip) {
    std::string out;
    if (text.empty())
        return out;
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter on this system: keep ASCII, replace the rest.
        for (char c : text)
            if (static_cast<unsigned char>(c) < 0x80)
                out += c;
            else
                out += replacement;
        return out;
    }
    out.resize(text.size() * 3 + 16);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    std::size_t used = 0;
    while (inLeft > 0) {
        char* dst = out.data() + used;
        std::size_t outLeft = out.size() - used;
        std::size_t rc = ::iconv(cd, &in, &inLeft, &dst, &outLeft);
        used = out.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ or EINVAL (a sequence cut off at the end): replace and go on after it.
        std::size_t n = skip(std::string_view(in, inLeft));
        in += n;
        inLeft -= n;
        if (used + replacement.size() > out.size())
            out.resize(out.size() * 2 + replacement.size());
        out.replace(used, replacement.size(), replacement);
        used += replacement.size();
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr); // back to the initial shift state
    }
    ::iconv_close(cd);
    out.resize(used);
    return out;
}

} // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
    return Convert("UTF-8", "CP932", cp932, "\xEF\xBF\xBD", [](std::string_view) { return std::size_t{1}; });
}

std::string Utf8ToCp932(std::string_view utf8) {
    return Convert("CP932", "UTF-8", utf8, "?", Utf8SkipLength);
}

bool Cp932Holds(std::string_view utf8) {
    return Cp932ToUtf8(Utf8ToCp932(utf8)) == utf8;
}

namespace {

// Every lead and trail byte pair the decoder takes as one character, tried once with one
// converter, so that callers walking a text need no conversion per character.
std::bitset<65536> DecodingPairs() {
    std::bitset<65536> pairs;
    iconv_t cd = ::iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return pairs;
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char out[8];
            char* src = in;
            char* dst = out;
            std::size_t inLeft = 2, outLeft = sizeof out;
            const bool whole = ::iconv(cd, &src, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1);
            // One character out: two single-byte characters are no pair.
            const bool one = dst > out && std::count_if(out, dst, [](char c) {
                                              return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
                                          }) == 1;
            pairs[lead << 8 | trail] = whole && inLeft == 0 && one;
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    ::iconv_close(cd);
    return pairs;
}

} // namespace

bool Cp932PairDecodes(unsigned char lead, unsigned char trail) {
    static const std::bitset<65536> pairs = DecodingPairs();
    return pairs[lead << 8 | trail];
}

std::string CutCp932(std::string cp932, std::size_t limit) {
    if (cp932.size() <= limit)
        return cp932;
    std::size_t end = 0;
    while (end < limit) {
        const std::size_t step = IsCp932LeadByte(static_cast<unsigned char>(cp932[end])) ? 2 : 1;
        if (end + step > limit)
            break;
        end += step;
    }
    cp932.resize(end);
    return cp932;
}

} // namespace zezi
