// Recorded errors as byte spans of the part's text, ordered by start (equal starts as recorded).
#pragma once

#include "engine/Records.h"

#include <cstdint>
#include <map>

namespace zezi {

class ErrorList {
public:
    // Masks the code with 0x7FFFFFFF; records nothing when that leaves zero.
    void Add(std::uint32_t start, std::uint32_t end, std::uint32_t code);
    void Clear() { spans_.clear(); }
    std::size_t Count() const { return spans_.size(); }
    bool Empty() const { return spans_.empty(); }

    using Spans = std::multimap<std::uint32_t, ErrorSpan>;
    Spans::const_iterator begin() const { return spans_.begin(); }
    Spans::const_iterator end() const { return spans_.end(); }

private:
    Spans spans_;
};

// How much of a token an error span covers.
enum class SpanMode { Plain, Extra, Both };

} // namespace zezi
