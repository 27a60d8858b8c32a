// Paths and raw bytes in; whole files read, written, replaced or deleted, and false with a reason out.
#pragma once

#include <string>
#include <string_view>

// Reads the whole file into bytes. On failure bytes is left empty and reason (when given) says why.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* reason = nullptr);

// Creates or truncates the file and writes the bytes unchanged.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* reason = nullptr);

// Replaces the file as a whole: the bytes go to a temporary file in the same folder, which is
// flushed to disk (when durable) and renamed over the target. An existing target keeps its
// permission bits; a symbolic link is followed and its target replaced. On any failure the old
// file is left untouched and no temporary file remains.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* reason = nullptr,
                     bool durable = true);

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
