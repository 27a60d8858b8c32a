// libFuzzer target: two arbitrary path texts in; their parts, canonical, combined and relative forms without
// a fault out.
#include "files/Paths.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace zezi {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string first = input.ConsumeRandomLengthString(256);
    const std::string second = input.ConsumeRemainingBytesAsString();

    const PathParts parts = SplitPath(first);
    if (parts.drive.size() + parts.folder.size() + parts.name.size() + parts.extension.size() != first.size())
        __builtin_trap();
    if (ToNativeSeparators(first).size() != first.size())
        __builtin_trap();
    IsFullPath(first);
    CanonicalPath(first);
    const std::string combined = CombinePath(first, second);
    if (IsFullPath(first) && !combined.empty() && !IsFullPath(combined))
        __builtin_trap();
    const std::string relative = RelativePath(first, second);
    // A relative path starts with ".\\" or "..\\", or is ".." alone (the folder above).
    if (!relative.empty() && relative != ".." && relative.rfind(".\\", 0) != 0 &&
        relative.rfind("..\\", 0) != 0)
        __builtin_trap();
    return 0;
}

} // namespace zezi
