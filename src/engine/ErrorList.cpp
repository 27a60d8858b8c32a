// Error spans in, kept ordered by start with equal starts in recording order.
#include "engine/ErrorList.h"

#include "engine/ConvResult.h"

namespace zezi {

void ErrorList::Add(std::uint32_t start, std::uint32_t end, std::uint32_t code) {
    code &= ~CONV_FAILED;
    if (code == 0)
        return;
    // multimap::insert places an equal key behind the existing ones.
    spans_.insert({start, ErrorSpan{start, end, code}});
}

} // namespace zezi
