// libFuzzer target: arbitrary bytes in; CP932 to UTF-8 and back, checked for well-formed output, out.
#include "files/Cp932.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zezi {

namespace {

// True when text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80                   ? 1
                              : (c >= 0xC2 && c <= 0xDF) ? 2
                              : (c >= 0xE0 && c <= 0xEF) ? 3
                              : (c >= 0xF0 && c <= 0xF4) ? 4
                                                         : 0;
        if (n == 0 || i + n > text.size())
            return false;
        char32_t value = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < least[n] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

} // namespace

// The bytes as CP932 and as UTF-8: decoding always gives UTF-8, and what encoding gives always
// decodes again without a replacement character.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string utf8 = Cp932ToUtf8(bytes);
    if (!IsUtf8(utf8) || (size > 0 && utf8.empty()))
        __builtin_trap();
    const std::string cp932 = Utf8ToCp932(bytes);
    const std::string again = Cp932ToUtf8(cp932);
    if (!IsUtf8(again) || again.find("\xEF\xBF\xBD") != std::string::npos)
        __builtin_trap();
    return 0;
}

} // namespace zezi
