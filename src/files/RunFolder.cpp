// The environment in; a private folder for this run's scratch files (made on first use, removed at the end)
// out.
#include "files/RunFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <stdlib.h>

namespace zezi {

namespace {

// Where the folder goes: the user's runtime folder, which only the user can enter, or else the
// temporary folder.
std::string BaseFolder() {
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return "/tmp";
}

} // namespace

CRunFolder::CRunFolder(std::string prefix) : prefix_(std::move(prefix)) {}

CRunFolder::~CRunFolder() {
    if (folder_.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::string CRunFolder::FilePath(const std::string& name) {
    if (folder_.empty()) {
        // mkdtemp makes the folder with mode 0700 and fails when the name exists in any form.
        std::string pattern = BaseFolder() + "/" + prefix_ + "-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!::mkdtemp(buffer.data()))
            return {};
        folder_ = buffer.data();
    }
    return folder_ + "/" + name;
}

} // namespace zezi
