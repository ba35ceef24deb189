/*
 * Converts test data between strings and bytes, and creates files and folders on disk together
 * with the FSSpec that names them.
 */
#pragma once
// Helpers for the tests of the shared file formats.

#include "support/disk_full.h"
#include "support/temp_home.h"

#include "toolbox/files/files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace common_test {

// Copies by length: NUL bytes inside the string are kept and no terminator is added.
inline std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}
inline std::string Str(const std::vector<uint8_t>& v) {
    return {v.begin(), v.end()};
}

using velquin::testing::FileSizeCap;

// Creates a file or folder at path and returns its specification.
inline toolbox::FSSpec MakeFile(const std::filesystem::path& path,
                                const std::string& content = "x") {
    velquin::testing::writeFile(path, content);
    toolbox::FSSpec spec;
    // A failure here marks the test failed but does not stop it; the spec is still returned.
    EXPECT_EQ(toolbox::FSSpecFromPath(path.string(), spec), toolbox::noErr) << path;
    return spec;
}
inline toolbox::FSSpec MakeFolder(const std::filesystem::path& path) {
    // Makes missing parents too; a folder already there is no error.
    std::filesystem::create_directories(path);
    toolbox::FSSpec spec;
    EXPECT_EQ(toolbox::FSSpecFromPath(path.string(), spec), toolbox::noErr) << path;
    return spec;
}

// Follows symbolic links, so a dangling link counts as absent.
inline bool Exists(const std::filesystem::path& p) {
    return std::filesystem::exists(p);
}

} // namespace common_test
