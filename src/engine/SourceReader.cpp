// A zero-terminated score text in; a reader over its bytes out.
#include "engine/SourceReader.h"

#include <cstring>

namespace zezi {

SourceReader::SourceReader(const char* zeroTerminated)
    : data(zeroTerminated), length(zeroTerminated ? std::strlen(zeroTerminated) : 0) {}

} // namespace zezi
