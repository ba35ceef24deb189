#pragma once
// Helpers for the tests of the shared file formats.

#include "support/temp_home.h"

#include "toolbox/files/files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace common_test {

inline std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}
inline std::string Str(const std::vector<uint8_t>& v) {
    return {v.begin(), v.end()};
}

// Caps the size of any file this process writes, the way a full disk would stop a writer:
// writing past the cap fails (EFBIG) instead of raising SIGXFSZ. Root is not exempt.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = saved_;
        capped.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
    }
    ~FileSizeCap() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

// Creates a file or folder at path and returns its specification.
inline toolbox::FSSpec MakeFile(const std::filesystem::path& path,
                                const std::string& content = "x") {
    velquin::testing::writeFile(path, content);
    toolbox::FSSpec spec;
    EXPECT_EQ(toolbox::FSSpecFromPath(path.string(), spec), toolbox::noErr) << path;
    return spec;
}
inline toolbox::FSSpec MakeFolder(const std::filesystem::path& path) {
    std::filesystem::create_directories(path);
    toolbox::FSSpec spec;
    EXPECT_EQ(toolbox::FSSpecFromPath(path.string(), spec), toolbox::noErr) << path;
    return spec;
}

inline bool Exists(const std::filesystem::path& p) {
    return std::filesystem::exists(p);
}

} // namespace common_test
