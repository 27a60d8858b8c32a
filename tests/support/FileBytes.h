// A file's path in; all its bytes out (a file that cannot be read fails the test), and bytes written to a
// path.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace zezi {

// The tests' one file reader: a missing file, a folder or a read error fails the test and reads
// as empty, so no comparison can pass on a file that is not there.
inline std::string ReadBytes(const std::string& path) {
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    if (!std::filesystem::is_regular_file(path, ec) || !in) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        ADD_FAILURE() << "read error in " << path;
        return {};
    }
    return bytes;
}

// Creates the missing folders on the way.
inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

} // namespace zezi
