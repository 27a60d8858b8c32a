// A fixture's name in; its path under tests/data/files out, beside the shared file and folder helpers.
#pragma once

#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <string>

namespace zezi {

inline std::string TestData(const std::string& relative) {
    return std::string(ZEZI_TEST_DATA) + "/files/" + relative;
}

} // namespace zezi
