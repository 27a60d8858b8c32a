// Path texts in; their parts, canonical, combined and relative forms, and the working directory out.
#pragma once

// Reading accepts both "\" and "/" as separators; relative paths for project files are written with
// "\" so that files stay interchangeable with Windows players.

#include <string>
#include <string_view>

namespace zezi {

struct PathParts {
    std::string drive;     // "C:" for a Windows drive path, empty otherwise
    std::string folder;    // up to and including the last separator, e.g. "/home/me/"
    std::string name;      // the file name without its extension
    std::string extension; // from the last dot, e.g. ".abc"; empty when there is none
};

PathParts SplitPath(std::string_view path);

// The drive and folder of a path, up to and including its last separator; empty for a bare name.
std::string FolderOf(std::string_view path);

// "\" separators become "/".
std::string ToNativeSeparators(std::string_view path);

// True for "/x", "\x" and "C:\x".
bool IsFullPath(std::string_view path);

// "." and ".." segments resolved and separators made native, without touching the disk.
std::string CanonicalPath(std::string_view path);

// path resolved against folder and made canonical; a full path is only made canonical.
std::string CombinePath(std::string_view folder, std::string_view path);

// The path from the folder of fromFile to toFile, written with "\" and starting with ".\" or
// "..\"; empty when the two share no root. Paths that are not full are taken from the working
// directory.
std::string RelativePath(std::string_view fromFile, std::string_view toFile);

// The current folder (empty when it cannot be read), and changing it.
std::string GetWorkingDirectory();
bool SetWorkingDirectory(const std::string& folder);

} // namespace zezi
