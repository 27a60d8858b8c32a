// Whole-file reads and writes as raw bytes over POSIX files; failures come back as false with a reason.
#include "files/FileService.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void SetReason(std::string* reason, int error) {
    if (reason)
        *reason = std::generic_category().message(error);
}

// Writes every byte, retrying after signals and short writes.
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The mode a newly created file gets: 0666 less the process's umask.
mode_t NewFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* reason) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetReason(reason, errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        SetReason(reason, errno);
        ::close(fd);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        SetReason(reason, EISDIR);
        ::close(fd);
        return false;
    }
    // The size is a hint only: the file may grow or shrink while it is read.
    std::string data;
    data.resize(S_ISREG(info.st_mode) && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1
                                                          : 4096);
    std::size_t used = 0;
    for (;;) {
        if (used == data.size())
            data.resize(data.size() * 2);
        ssize_t n = ::read(fd, data.data() + used, data.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetReason(reason, errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    data.resize(used);
    bytes = std::move(data);
    return true;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* reason) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        SetReason(reason, errno);
        return false;
    }
    if (!WriteAll(fd, bytes)) {
        SetReason(reason, errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        SetReason(reason, errno);
        return false;
    }
    return true;
}

namespace {

std::filesystem::path FolderOf(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// A new, empty, hidden file of a unique name next to target, open for writing; -1 on failure.
int OpenTemporaryBeside(const std::filesystem::path& target, std::vector<char>& name) {
    const std::string pattern = (FolderOf(target) / ("." + target.filename().string() + ".XXXXXX")).string();
    name.assign(pattern.begin(), pattern.end());
    name.push_back('\0');
    return ::mkostemp(name.data(), O_CLOEXEC);
}

} // namespace

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* reason, bool durable) {
    namespace fs = std::filesystem;
    fs::path target(path);
    std::error_code ec;
    if (fs::is_symlink(target, ec)) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec)
            target = resolved;
    }
    if (target.filename().empty()) {
        SetReason(reason, EISDIR);
        return false;
    }

    mode_t mode = NewFileMode();
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            SetReason(reason, EISDIR);
            return false;
        }
        mode = info.st_mode & 07777;
    }

    const fs::path folder = FolderOf(target);
    std::vector<char> name;
    int fd = OpenTemporaryBeside(target, name);
    if (fd < 0) {
        SetReason(reason, errno);
        return false;
    }
    auto fail = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(name.data());
        SetReason(reason, error);
        return false;
    };
    if (!WriteAll(fd, bytes))
        return fail(errno);
    if (::fchmod(fd, mode) != 0)
        return fail(errno);
    if (durable && ::fsync(fd) != 0)
        return fail(errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(errno);
    if (::rename(name.data(), target.c_str()) != 0)
        return fail(errno);
    if (durable) {
        // Make the rename itself last; a folder that cannot be synced does not undo the write.
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

bool DeleteFile(const std::string& path, std::string* reason) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT)
        return true;
    SetReason(reason, errno);
    return false;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ReadableFile(const std::string& path) {
    return FileExists(path) && ::access(path.c_str(), R_OK) == 0;
}

std::string CreateTemporaryBeside(const std::string& target, std::string* reason) {
    std::vector<char> name;
    const int fd = OpenTemporaryBeside(std::filesystem::path(target), name);
    if (fd < 0) {
        SetReason(reason, errno);
        return {};
    }
    // The result becomes an ordinary file of the user's, not a private temporary one.
    ::fchmod(fd, NewFileMode());
    ::close(fd);
    return name.data();
}

bool MoveFileOver(const std::string& from, const std::string& to, std::string* reason) {
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    SetReason(reason, errno);
    return false;
}
