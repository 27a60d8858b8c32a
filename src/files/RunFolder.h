// The environment in; a private folder for this run's scratch files (made on first use, removed at the end)
// out.
#pragma once

#include <string>

namespace zezi {

// A folder only this user can enter (mode 0700), made for this process under $XDG_RUNTIME_DIR
// when it is set, else under the temporary folder ($TMPDIR, else /tmp). It is created exclusively
// with a fresh name, so nothing another user planted there (a link, a file) is ever used, and two
// processes started from one folder never share it. It is made when first asked for and removed,
// with the files written through it, when the object goes.
class CRunFolder {
public:
    explicit CRunFolder(std::string prefix = "zezi");
    ~CRunFolder();
    CRunFolder(const CRunFolder&) = delete;
    CRunFolder& operator=(const CRunFolder&) = delete;

    // The full path of a file in the folder, making the folder first when needed; empty when the
    // folder cannot be made.
    std::string FilePath(const std::string& name);
    // The folder, or empty before it is made.
    const std::string& Folder() const { return folder_; }

private:
    std::string prefix_;
    std::string folder_;
};

} // namespace zezi
