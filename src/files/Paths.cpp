// Path texts in; their parts, canonical, combined and relative forms out, over std::filesystem.
#include "files/Paths.h"

#include <filesystem>
#include <system_error>

namespace zezi {

namespace fs = std::filesystem;

namespace {

// Splits, joins, normalises and relates paths as text; the disk is not asked whether they exist.
// Backslashes become "/" before std::filesystem normalises a path, since outside Windows it takes
// them for ordinary characters of a name. CombinePath ends in CanonicalPath, and RelativePath
// brings both of its paths through that same form before it compares them, with the working
// directory as the base for paths that are not full.
bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool HasDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The drive letter in upper case, or 0 for a path without one.
char DriveOf(std::string_view path) {
    if (!HasDrive(path))
        return 0;
    char c = path[0];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

PathParts SplitPath(std::string_view path) {
    PathParts parts;
    if (HasDrive(path)) {
        parts.drive = std::string(path.substr(0, 2));
        path.remove_prefix(2);
    }
    std::size_t slash = std::string_view::npos;
    // The index is tested before it is lowered, so position 0 is looked at too and an empty path
    // ends the loop at once.
    for (std::size_t i = path.size(); i-- > 0;) {
        if (IsSeparator(path[i])) {
            slash = i;
            break;
        }
    }
    std::string_view file = path;
    if (slash != std::string_view::npos) {
        parts.folder = std::string(path.substr(0, slash + 1));
        file = path.substr(slash + 1);
    }
    // A leading dot starts a hidden name, not an extension.
    std::size_t dot = file.rfind('.');
    // The last dot decides: "a.b.abc" gives the name "a.b" and the extension ".abc", while ".abc"
    // is all name.
    if (dot == std::string_view::npos || dot == 0) {
        parts.name = std::string(file);
    } else {
        parts.name = std::string(file.substr(0, dot));
        parts.extension = std::string(file.substr(dot));
    }
    return parts;
}

std::string FolderOf(std::string_view path) {
    const PathParts parts = SplitPath(path);
    return parts.drive + parts.folder;
}

std::string ToNativeSeparators(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

bool IsFullPath(std::string_view path) {
    if (!path.empty() && IsSeparator(path[0]))
        return true;
    // "C:x" has a drive but no separator after it, so it does not count as full.
    return HasDrive(path) && path.size() >= 3 && IsSeparator(path[2]);
}

std::string CanonicalPath(std::string_view path) {
    if (path.empty())
        return {};
    // Here "C:" would be a folder name that ".." can climb out of; the drive is the root instead.
    std::string drive;
    // With the drive set aside, "C:\..\x" is normalised as "/../x", which gives "/x" and then
    // "C:/x".
    if (HasDrive(path) && IsFullPath(path)) {
        drive = std::string(path.substr(0, 2));
        path.remove_prefix(2);
    }
    std::string normal = fs::path(ToNativeSeparators(path)).lexically_normal().string();
    // lexically_normal keeps a trailing separator ("a/b/"); a canonical path has none.
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return drive + normal;
}

std::string CombinePath(std::string_view folder, std::string_view path) {
    if (IsFullPath(path) || folder.empty())
        return CanonicalPath(path);
    std::string joined = ToNativeSeparators(folder);
    // An empty path leaves the folder itself as the result.
    if (!path.empty()) {
        if (!joined.empty() && joined.back() != '/')
            joined += '/';
        joined += ToNativeSeparators(path);
    }
    return CanonicalPath(joined);
}

std::string RelativePath(std::string_view fromFile, std::string_view toFile) {
    if (fromFile.empty() || toFile.empty())
        return {};
    // Two paths without a drive both give 0 here and go on; a drive on one side only ends the
    // search.
    if (DriveOf(fromFile) != DriveOf(toFile))
        return {};
    std::string cwd = GetWorkingDirectory();
    auto full = [&](std::string_view p) {
        std::string path = IsFullPath(p) ? CanonicalPath(p) : CombinePath(cwd, p);
        if (HasDrive(path))
            path[0] = DriveOf(path); // drive letters compare without case
        return path;
    };
    // The result starts at the folder that holds fromFile, so its file name is dropped first.
    fs::path from = fs::path(full(fromFile)).parent_path();
    fs::path to(full(toFile));
    // From "/home/me/a.abcp", the file "/home/me/songs/b.abc" gives "songs/b.abc" and
    // "/home/x.abc" gives "../x.abc".
    fs::path relative = to.lexically_relative(from);
    if (relative.empty())
        return {};
    std::string out;
    for (const fs::path& segment : relative) {
        if (segment == ".")
            continue;
        if (!out.empty())
            out += '\\';
        out += segment.string();
    }
    // Nothing is left when toFile is the very folder of fromFile, since its only segment "." was
    // skipped.
    if (out.empty())
        return {};
    // ".." must be a whole segment: "..\x.abc" is returned as it is, but a file named "..x" still
    // gets ".\" in front.
    if (out.rfind("..", 0) == 0 && (out.size() == 2 || out[2] == '\\'))
        return out;
    return ".\\" + out;
}

std::string GetWorkingDirectory() {
    std::error_code ec;
    // The error_code form reports a failure through ec instead of throwing.
    fs::path cwd = fs::current_path(ec);
    return ec ? std::string() : cwd.string();
}

bool SetWorkingDirectory(const std::string& folder) {
    std::error_code ec;
    fs::current_path(fs::path(ToNativeSeparators(folder)), ec);
    return !ec;
}

} // namespace zezi
