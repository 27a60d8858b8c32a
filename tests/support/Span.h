// An error span's start, end and code in; a value the tests compare and print out.
#pragma once

#include <cstdint>
#include <ostream>

namespace zezi {

struct Span {
    std::uint32_t start;
    std::uint32_t end;
    std::uint32_t code;
    bool operator==(const Span&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Span& s) {
        return os << "{" << s.start << ", " << s.end << ", 0x" << std::hex << s.code << std::dec << "}";
    }
};

} // namespace zezi
