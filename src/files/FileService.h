// Paths and raw bytes in; whole files read, saved, written or deleted, and false with a reason out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zezi {

// The largest file read by default: far above the 20,000 bytes of score text that convert, and
// above any MIDI file the program writes.
inline constexpr std::size_t kScoreFileLimit = std::size_t{16} << 20;

// Reads the whole of a regular file of at most limit bytes into bytes. The file is opened without
// waiting (a FIFO never blocks) and its type is checked on the open file, so folders, FIFOs and
// devices are refused. On failure bytes is left empty and reason (when given) says why.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* reason = nullptr,
                   std::size_t limit = kScoreFileLimit);

// A file's bytes as pieces in order, written as one file without being copied into one buffer.
using BytePieces = std::span<const std::string_view>;

// Creates or truncates the file and writes the bytes unchanged.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* reason = nullptr);

// Saves bytes as the new content of a file and keeps the file what it was. A symbolic link (also a
// dangling one) is followed first, so the link stays a link. A regular file with one link, owned
// by the saver, in a folder it may write, is replaced through a temporary file that gets its name
// only once it is complete (and flushed to disk, when durable), keeping the permission bits and
// group. Any other regular file (more links, another owner, a folder that cannot be written) is
// written in place from the prepared bytes, its old content kept until the write is complete and
// put back when it fails. A new file is created the same way. Refused: a file without any write
// permission bit (for root too) or that the saver may not write, and anything but a regular file.
// No save leaves a file behind: temporary files of a save that was killed are removed by the
// next save into the same folder.
bool SaveWholeFile(const std::string& path, std::string_view bytes, std::string* reason = nullptr,
                   bool durable = true);
bool SaveWholeFile(const std::string& path, BytePieces pieces, std::string* reason = nullptr,
                   bool durable = true);

// Writes bytes to a character device or a FIFO as it stands (waiting for a reader, no rename, no
// truncation). Returns false with a reason for anything else.
bool WriteToDeviceOrPipe(const std::string& path, std::string_view bytes, std::string* reason = nullptr);
bool WriteToDeviceOrPipe(const std::string& path, BytePieces pieces, std::string* reason = nullptr);

// True when path names (also through links) a character device or a FIFO.
bool IsDeviceOrPipe(const std::string& path);

// An existing file's device and inode number: two paths name the same file (also through links)
// when their identities are equal.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileId&) const = default;
};
// The identity of the file path names, or nothing when there is none.
std::optional<FileId> IdentifyFile(const std::string& path);

// Deletes a file; a missing file is no error.
bool DeleteFile(const std::string& path, std::string* reason = nullptr);

// True when path names an existing regular file (or a link to one).
bool FileExists(const std::string& path);

// True when path names a regular file this process may read.
bool ReadableFile(const std::string& path);

// A new, empty, hidden file of a unique name in target's folder, for a result that is moved over
// target only once it is complete; its path, or empty with the reason.
std::string CreateTemporaryBeside(const std::string& target, std::string* reason = nullptr);
// Renames from to to, replacing to.
bool MoveFileOver(const std::string& from, const std::string& to, std::string* reason = nullptr);

} // namespace zezi
