// A path in; the file's bytes out through ReadWholeFile, failing the test when it cannot be read.
#pragma once

#include "files/FileService.h"

#include <gtest/gtest.h>

#include <string>

inline std::string Slurp(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
}
