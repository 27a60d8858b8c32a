// A fresh folder per test in, removed again at the end; small file helpers for the file tests.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

// Gives each test its own directory under the system's temporary one, emptied on construction and
// deleted with its contents on destruction; paths built with operator/ can go straight to
// ReadBytes and WriteBytes.
class TempFolder {
public:
    TempFolder() {
        // Counts folders within one process, while the process id keeps parallel test processes
        // apart.
        static std::atomic<int> serial{0};
        path_ = std::filesystem::temp_directory_path() /
                ("zezi-files-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        // Process ids get reused, so a killed run may have left a folder of this name.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // With an error code a failed removal does not throw, which in a destructor would end the
        // program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy's destructor would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The full path of a name inside the folder.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    // Opening a stream creates the file but not its folders.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string TestData(const std::string& relative) {
    return std::string(ZEZI_TEST_DATA) + "/files/" + relative;
}
