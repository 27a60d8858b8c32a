// Fuzz input bytes in; a scratch file holding them, in a private folder removed when the target ends, out.
#pragma once

#include "files/FileService.h"
#include "files/RunFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace zezi {

inline CRunFolder& FuzzFolder() {
    static CRunFolder folder("zezi-fuzz");
    return folder;
}

// The bytes written to the file of that name in the folder; its path. Aborts when the folder
// cannot be used, since no run would then say anything.
inline std::string ScratchFile(const std::string& name, std::string_view bytes) {
    const std::string path = FuzzFolder().FilePath(name);
    if (path.empty() || !WriteWholeFile(path, bytes))
        std::abort();
    return path;
}

inline std::string_view BytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace zezi
