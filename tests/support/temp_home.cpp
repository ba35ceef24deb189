/*
 * Points HOME and four XDG variables at a fresh folder while a TempHome lives, then puts the old
 * values back and deletes the folder. The environment belongs to the whole process, so programs
 * started meanwhile inherit these values, and nested objects must end in reverse order. Two
 * helpers write and read whole files as raw bytes.
 */
#include "support/temp_home.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velquin::testing {

namespace {
// had keeps an unset variable apart from one set to nothing, so that restore can unset the first
// and put the second back as empty.
void save(const char* name, std::string& value, bool& had) {
    const char* v = std::getenv(name);
    had = v != nullptr;
    if (v) value = v;
}
void restore(const char* name, const std::string& value, bool had) {
    if (had)
        setenv(name, value.c_str(), 1);
    else
        unsetenv(name);
}
} // namespace

TempHome::TempHome() {
    std::string tmpl = (fs::temp_directory_path() / "velquin-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    root_ = tmpl;
    fs::create_directories(home());
    save("HOME", savedHome_, hadHome_);
    save("XDG_CONFIG_HOME", savedConfig_, hadConfig_);
    save("XDG_DATA_HOME", savedData_, hadData_);
    save("XDG_CACHE_HOME", savedCache_, hadCache_);
    save("XDG_STATE_HOME", savedState_, hadState_);
    setenv("HOME", home().c_str(), 1);
    setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
    setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
    setenv("XDG_CACHE_HOME", (home() / ".cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (home() / ".local/state").c_str(), 1);
}

TempHome::~TempHome() {
    restore("HOME", savedHome_, hadHome_);
    restore("XDG_CONFIG_HOME", savedConfig_, hadConfig_);
    restore("XDG_DATA_HOME", savedData_, hadData_);
    restore("XDG_CACHE_HOME", savedCache_, hadCache_);
    restore("XDG_STATE_HOME", savedState_, hadState_);
    std::error_code ec;
    // Tests may leave read-only folders behind; make them writable so they can be removed.
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        // is_directory follows links, and so does permissions; without the second test a linked
        // folder outside root_ would be changed. The change comes before the iterator steps into
        // the folder, which needs it.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    // The iterator covers what is inside root_, not root_ itself.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
}

fs::path writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A missing file gives an empty string, just as an empty one does.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace velquin::testing
