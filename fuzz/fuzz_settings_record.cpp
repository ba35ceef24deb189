// Feeds arbitrary bytes as the sidecar of a settings file and reads the settings record through
// the whole way the programs do: sidecar, resource fork, resource 'pref' 1. A record that was
// read is written back; the write either fails and leaves the sidecar exactly as it was, or
// succeeds and reads back as written, with the file's data fork untouched.

#include "common/settings_records.h"
#include "toolbox/files/appledouble.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Fixture {
    fs::path root, prefs;
    Fixture() {
        std::string tmpl = (fs::temp_directory_path() / "velquin-fuzz-settings-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        setenv("HOME", (root / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "home/.config").c_str(), 1);
        prefs = root / "home/.config/velquin";
        fs::create_directories(prefs);
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& p, const void* data, size_t size) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    const std::string name = "Velquin Setting";
    const fs::path file = fixture.prefs / name;
    const fs::path sidecar = fixture.prefs / ("._" + name);
    Write(file, "list", 4);
    Write(sidecar, data, size);

    common::SettingsRecord record{};
    (void)common::ReadSettingsRecord(name, common::SettingsKind::Launch, record);
    const std::string before = Read(sidecar);
    if (common::WriteSettingsRecord(name, record) != toolbox::noErr) {
        if (Read(sidecar) != before) std::abort();
    } else {
        common::SettingsRecord back{};
        if (common::ReadSettingsRecord(name, common::SettingsKind::Launch, back) !=
                toolbox::noErr ||
            back != record)
            std::abort();
    }
    if (Read(file) != "list") std::abort();
    return 0;
}
