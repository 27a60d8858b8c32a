// Whole-file reads and careful saves as raw bytes over POSIX files; failures come back as false with a
// reason.
#include "files/FileService.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zezi {

namespace {

// Temporary files of a save are named ".NAME.zezi-PID-XXXXXX" in the target's folder.
const char* const kTempMark = ".zezi-";
constexpr std::size_t kTempNameBytes = 100; // of NAME, so that the temporary name stays short
constexpr int kLinkHops = 40;

void SetReason(std::string* reason, int error) {
    if (reason)
        *reason = std::generic_category().message(error);
}

void SetReasonText(std::string* reason, const std::string& text) {
    if (reason)
        *reason = text;
}

std::string SizeText(std::size_t bytes) {
    if (bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Closes the descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    // The close's own result, which reports late write errors.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// Writes every byte at offset, retrying after signals and short writes.
bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, p, left, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        offset += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The pieces one behind the other from the start of the file.
bool WriteAllAt(int fd, BytePieces pieces) {
    off_t offset = 0;
    for (const std::string_view piece : pieces) {
        if (!WriteAllAt(fd, piece, offset))
            return false;
        offset += static_cast<off_t>(piece.size());
    }
    return true;
}

std::size_t TotalSize(BytePieces pieces) {
    std::size_t total = 0;
    for (const std::string_view piece : pieces)
        total += piece.size();
    return total;
}

// Writes every byte at the current position (devices and pipes cannot seek).
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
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

// Reads up to limit + 1 bytes, so that a file which grew past the limit is noticed; `expected` is
// the size the file had when it was opened.
bool ReadAll(int fd, std::size_t limit, std::size_t expected, std::string& data) {
    data.clear();
    // Room for the expected size and one byte more, so that a file of that size is read by one
    // call and its end seen by the next; a file that grew meanwhile is still read whole.
    data.resize(std::min(expected, limit) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == data.size()) {
            if (data.size() > limit)
                break;
            data.resize(std::min(std::max<std::size_t>(data.size() * 2, 4096), limit + 1));
        }
        const ssize_t n = ::read(fd, data.data() + used, data.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    data.resize(used);
    return true;
}

// The mode a newly created file gets: 0666 less the process's umask.
mode_t NewFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path names once its symbolic links are followed (also when the last link dangles), with
// what lstat said of it: its information, or the error.
struct LinkEnd {
    std::string path;
    struct stat info {};
    int error = 0;
};

bool FollowLinks(std::string path, LinkEnd& end, std::string* reason) {
    if (path.empty()) {
        SetReason(reason, ENOENT);
        return false;
    }
    for (int hop = 0; hop < kLinkHops; ++hop) {
        struct stat info {};
        const bool found = ::lstat(path.c_str(), &info) == 0;
        if (!found || !S_ISLNK(info.st_mode)) {
            end.error = found ? 0 : errno;
            end.info = info;
            end.path = std::move(path);
            return true;
        }
        std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) {
            SetReason(reason, errno);
            return false;
        }
        const std::string next(buffer.data(), static_cast<std::size_t>(n));
        path = !next.empty() && next.front() == '/' ? next : FolderOf(path) + "/" + next;
    }
    SetReason(reason, ELOOP);
    return false;
}

// The write permission the saver relies on: a file (or folder) with no write bit at all counts as
// read-only for every user, root included.
bool MayWrite(const std::string& path, const struct stat& info) {
    return (info.st_mode & 0222) != 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// A temporary file of a save by a process that no longer runs: "NAME" "zezi-" PID "-" 6 characters.
bool IsStaleTemporary(const std::string& name, pid_t& pid) {
    if (name.size() < 2 || name[0] != '.')
        return false;
    const std::size_t mark = name.rfind(kTempMark);
    if (mark == std::string::npos || mark == 0)
        return false;
    const std::size_t digits = mark + std::string_view(kTempMark).size();
    const std::size_t dash = name.find('-', digits);
    if (dash == std::string::npos || dash == digits || name.size() != dash + 7 || dash - digits > 9)
        return false;
    long value = 0;
    for (std::size_t i = digits; i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
        value = value * 10 + (name[i] - '0');
    }
    pid = static_cast<pid_t>(value);
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes the saver's own temporary files that a killed save left in the folder.
void RemoveStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        pid_t pid = 0;
        if (!IsStaleTemporary(entry->d_name, pid))
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

std::string TemporaryPrefix(const std::string& target) {
    return FolderOf(target) + "/." + NameOf(target).substr(0, kTempNameBytes) + kTempMark +
           std::to_string(::getpid()) + "-";
}

// Six letters and digits from the kernel's random bytes, one system call (a seeded generator costs
// more than the save of a short file). Without random bytes the clock and a count serve: a name
// that is taken is only tried again.
std::string RandomSuffix() {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<std::uint64_t> calls{0};
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        bits = static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
               static_cast<std::uint64_t>(now.tv_nsec) + ++calls * 0x9E3779B97F4A7C15u;
    }
    std::string suffix(6, 'x');
    for (char& c : suffix) {
        c = kAlphabet[bits % (sizeof(kAlphabet) - 1)];
        bits /= sizeof(kAlphabet) - 1;
    }
    return suffix;
}

// Gives a nameless file (O_TMPFILE) the name path; fails with EEXIST when the name is taken.
bool LinkNameless(int fd, const std::string& path) {
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

void SyncFolder(const std::string& folder) {
    // Makes the new name last; a folder that cannot be synced does not undo the write.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

constexpr gid_t kGroupAsCreated = static_cast<gid_t>(-1);

struct NewContent {
    BytePieces bytes;
    mode_t mode;
    gid_t group; // kGroupAsCreated: the group the folder gives a new file
    bool durable;
};

enum class Saved { Yes, No, CannotKeepGroup };

// Fills fd with the content and gives it the mode and group it must have.
Saved Fill(int fd, const NewContent& content, int& error) {
    if (!WriteAllAt(fd, content.bytes) || ::fchmod(fd, content.mode) != 0 ||
        (content.durable && ::fsync(fd) != 0)) {
        error = errno;
        return Saved::No;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = errno;
        return Saved::No;
    }
    if (content.group != kGroupAsCreated && info.st_gid != content.group &&
        ::fchown(fd, static_cast<uid_t>(-1), content.group) != 0)
        return Saved::CannotKeepGroup;
    return Saved::Yes;
}

// The content as a complete nameless file, then named target: directly for a new file, through a
// temporary name and a rename over an existing one. Saved::No with error ENOTSUP when this
// folder has no nameless files.
Saved SaveNameless(const std::string& target, bool replace, const NewContent& content, int& error) {
    Descriptor fd(::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (fd.Get() < 0) {
        error = (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) ? ENOTSUP : errno;
        return Saved::No;
    }
    const Saved filled = Fill(fd.Get(), content, error);
    if (filled != Saved::Yes)
        return filled;
    if (!replace) {
        if (LinkNameless(fd.Get(), target))
            return Saved::Yes;
        error = errno == EEXIST ? EEXIST : ENOTSUP;
        return Saved::No;
    }
    const std::string prefix = TemporaryPrefix(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = prefix + RandomSuffix();
        if (!LinkNameless(fd.Get(), temporary)) {
            if (errno == EEXIST)
                continue;
            error = ENOTSUP;
            return Saved::No;
        }
        if (::rename(temporary.c_str(), target.c_str()) == 0)
            return Saved::Yes;
        error = errno;
        ::unlink(temporary.c_str());
        return Saved::No;
    }
    error = EEXIST;
    return Saved::No;
}

// The same with a named temporary file from the start, for folders without nameless files.
Saved SaveNamed(const std::string& target, const NewContent& content, int& error) {
    std::string pattern = TemporaryPrefix(target) + "XXXXXX";
    Descriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.Get() < 0) {
        error = errno;
        return Saved::No;
    }
    Saved saved = Fill(fd.Get(), content, error);
    if (saved == Saved::Yes && !fd.Close()) {
        error = errno;
        saved = Saved::No;
    }
    if (saved == Saved::Yes && ::rename(pattern.c_str(), target.c_str()) != 0) {
        error = errno;
        saved = Saved::No;
    }
    if (saved != Saved::Yes)
        ::unlink(pattern.c_str());
    return saved;
}

Saved SaveThroughTemporary(const std::string& target, bool replace, const NewContent& content, int& error) {
    RemoveStaleTemporaries(FolderOf(target));
    Saved saved = SaveNameless(target, replace, content, error);
    if (saved == Saved::No && error == ENOTSUP)
        saved = SaveNamed(target, content, error);
    if (saved == Saved::Yes && content.durable)
        SyncFolder(FolderOf(target));
    return saved;
}

// Overwrites the file itself, so that its links, owner and every other name of it stay; the old
// content is kept and written back when the new one cannot be written whole.
bool SaveInPlace(const std::string& target, const struct stat& seen, BytePieces bytes, bool durable,
                 std::string* reason) {
    Descriptor fd(::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0) {
        SetReason(reason, errno);
        return false;
    }
    if (info.st_dev != seen.st_dev || info.st_ino != seen.st_ino || !S_ISREG(info.st_mode)) {
        SetReasonText(reason, "the file changed while it was saved");
        return false;
    }
    std::string old;
    if (!ReadAll(fd.Get(), static_cast<std::size_t>(info.st_size) + kScoreFileLimit,
                 static_cast<std::size_t>(info.st_size), old)) {
        SetReason(reason, errno);
        return false;
    }
    const off_t size = static_cast<off_t>(TotalSize(bytes));
    if (WriteAllAt(fd.Get(), bytes) && ::ftruncate(fd.Get(), size) == 0 &&
        (!durable || ::fsync(fd.Get()) == 0) && fd.Close())
        return true;
    const int error = errno;
    if (fd.Get() >= 0 && WriteAllAt(fd.Get(), old, 0))
        ::ftruncate(fd.Get(), static_cast<off_t>(old.size()));
    SetReason(reason, error);
    return false;
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* reason, std::size_t limit) {
    bytes.clear();
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0) {
        SetReason(reason, errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        SetReason(reason, EISDIR);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        SetReasonText(reason, "not a regular file");
        return false;
    }
    // The size is checked first and again while reading: the file may grow meanwhile.
    std::string data;
    if (static_cast<std::uintmax_t>(info.st_size) <= limit &&
        !ReadAll(fd.Get(), limit, static_cast<std::size_t>(info.st_size), data)) {
        SetReason(reason, errno);
        return false;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > limit || data.size() > limit) {
        SetReasonText(reason, "larger than " + SizeText(limit));
        return false;
    }
    bytes = std::move(data);
    return true;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* reason) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.Get() < 0 || !WriteAll(fd.Get(), bytes) || !fd.Close()) {
        SetReason(reason, errno);
        return false;
    }
    return true;
}

bool SaveWholeFile(const std::string& path, std::string_view bytes, std::string* reason, bool durable) {
    return SaveWholeFile(path, BytePieces(&bytes, 1), reason, durable);
}

bool SaveWholeFile(const std::string& path, BytePieces bytes, std::string* reason, bool durable) {
    LinkEnd end;
    if (!FollowLinks(path, end, reason))
        return false;
    const std::string& target = end.path;
    const std::string folder = FolderOf(target);
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0) {
        SetReason(reason, errno);
        return false;
    }
    const bool folderWritable = MayWrite(folder, folderInfo);

    int error = 0;
    const struct stat& info = end.info;
    if (end.error != 0) {
        if (end.error != ENOENT) {
            SetReason(reason, end.error);
            return false;
        }
        if (!folderWritable) {
            SetReason(reason, EACCES);
            return false;
        }
        const NewContent content{bytes, NewFileMode(), kGroupAsCreated, durable};
        if (SaveThroughTemporary(target, false, content, error) == Saved::Yes)
            return true;
        SetReason(reason, error);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        SetReason(reason, EISDIR);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        SetReasonText(reason, "not a regular file");
        return false;
    }
    if (!MayWrite(target, info)) {
        SetReason(reason, EACCES);
        return false;
    }
    if (folderWritable && info.st_nlink == 1 && info.st_uid == ::geteuid()) {
        const NewContent content{bytes, static_cast<mode_t>(info.st_mode & 07777), info.st_gid, durable};
        const Saved saved = SaveThroughTemporary(target, true, content, error);
        if (saved == Saved::Yes)
            return true;
        if (saved == Saved::No) {
            SetReason(reason, error);
            return false;
        }
    }
    return SaveInPlace(target, info, bytes, durable, reason);
}

bool WriteToDeviceOrPipe(const std::string& path, std::string_view bytes, std::string* reason) {
    return WriteToDeviceOrPipe(path, BytePieces(&bytes, 1), reason);
}

bool WriteToDeviceOrPipe(const std::string& path, BytePieces pieces, std::string* reason) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0) {
        SetReason(reason, errno);
        return false;
    }
    if (!S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) {
        SetReasonText(reason, "not a device or FIFO");
        return false;
    }
    const bool written = std::all_of(pieces.begin(), pieces.end(),
                                     [&](std::string_view piece) { return WriteAll(fd.Get(), piece); });
    if (!written || !fd.Close()) {
        SetReason(reason, errno);
        return false;
    }
    return true;
}

bool IsDeviceOrPipe(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode));
}

std::optional<FileId> IdentifyFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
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
    // Named like a save's temporary file, so that one left by a killed process is cleaned up.
    std::string name = TemporaryPrefix(target) + "XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        SetReason(reason, errno);
        return {};
    }
    // The result becomes an ordinary file of the user's, not a private temporary one.
    ::fchmod(fd, NewFileMode());
    ::close(fd);
    return name;
}

bool MoveFileOver(const std::string& from, const std::string& to, std::string* reason) {
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    SetReason(reason, errno);
    return false;
}

} // namespace zezi
