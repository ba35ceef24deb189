#pragma once
// Gives each test its own HOME and XDG folders, so nothing a test writes reaches the real
// user's files and every test starts from an empty Preferences folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace velquin::testing {

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path home() const { return root_ / "home"; }
    std::filesystem::path configHome() const { return home() / ".config"; }
    std::filesystem::path dataHome() const { return home() / ".local/share"; }
    // The Preferences folder as the toolbox places it.
    std::filesystem::path preferences() const { return configHome() / "velquin"; }

private:
    std::filesystem::path root_;
    std::string savedHome_, savedConfig_, savedData_, savedCache_, savedState_;
    bool hadHome_ = false, hadConfig_ = false, hadData_ = false, hadCache_ = false,
         hadState_ = false;
};

// A fixture that every file-touching test can derive from.
class HomeTest : public ::testing::Test {
protected:
    TempHome tempHome;
};

// Writes bytes to a file, creating its folders; returns the path.
std::filesystem::path writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);

} // namespace velquin::testing
