// The Applications folder's entries: the XDG application folders merged by desktop file id,
// without what the desktop does not show.

#include "toolbox/desktop/application_entries.h"
#include "toolbox/desktop/desktop_entry.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

using namespace toolbox;
namespace fs = std::filesystem;

namespace {

std::string App(const std::string& name, const std::string& extra = "") {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + name + "\n" + extra;
}

class ApplicationEntries : public velquin::testing::HomeTest {
protected:
    void SetUp() override {
        setenv("XDG_CURRENT_DESKTOP", "XFCE:Other", 1);
        user = tempHome.dataHome() / "applications";
        system = tempHome.root() / "usr/share/applications";
        flatpak = tempHome.root() / "flatpak/exports/share/applications";
    }
    void TearDown() override { unsetenv("XDG_CURRENT_DESKTOP"); }
    std::vector<std::string> ids() {
        std::vector<std::string> out;
        for (const ApplicationEntry& e :
             ListApplicationEntries({user.string(), flatpak.string(), system.string()}))
            out.push_back(e.id);
        return out;
    }
    fs::path user, system, flatpak;
};

TEST_F(ApplicationEntries, MergedByIdFirstFoundWinsWithoutWhatIsNotShown) {
    using velquin::testing::writeFile;
    writeFile(system / "editor.desktop", App("Editor"));
    writeFile(user / "mine.desktop", App("Mine"));
    writeFile(flatpak / "org.example.Paint.desktop", App("Paint"));
    writeFile(system / "kde/konsole.desktop", App("Konsole")); // id kde-konsole.desktop
    // The user's own copy wins, even a Hidden one (it hides the system's).
    writeFile(system / "shadowed.desktop", App("System copy"));
    writeFile(user / "shadowed.desktop", App("User copy"));
    writeFile(system / "removed.desktop", App("Removed"));
    writeFile(user / "removed.desktop", App("Removed", "Hidden=true\n"));
    // Left out.
    writeFile(system / "mimeinfo.cache", "[MIME Cache]\ntext/plain=editor.desktop\n");
    writeFile(system / "notes.txt", "not an entry");
    writeFile(system / "broken.desktop", "no group at all\n");
    writeFile(system / "folder.desktop", "[Desktop Entry]\nType=Directory\nName=F\n");
    writeFile(system / "helper.desktop", App("Helper", "NoDisplay=true\n"));
    writeFile(system / "gnome-only.desktop", App("G", "OnlyShowIn=GNOME;Unity;\n"));
    writeFile(system / "xfce-only.desktop", App("X", "OnlyShowIn=GNOME;XFCE;\n"));
    writeFile(system / "not-here.desktop", App("N", "NotShowIn=KDE;Other;\n"));
    writeFile(system / "not-kde.desktop", App("K", "NotShowIn=KDE;\n"));
    writeFile(system / "gone-tool.desktop", App("T", "TryExec=/nonexistent/velquin-tool\n"));
    writeFile(system / "gone-name.desktop", App("U", "TryExec=velquin-no-such-program\n"));
    writeFile(system / "sh-tool.desktop", App("S", "TryExec=sh\n"));
    // A FIFO with a desktop entry's name is never opened.
    ASSERT_EQ(mkfifo((system / "pipe.desktop").c_str(), 0600), 0);

    EXPECT_EQ(ids(), (std::vector<std::string>{"editor.desktop", "kde-konsole.desktop",
                                               "mine.desktop", "not-kde.desktop",
                                               "org.example.Paint.desktop", "sh-tool.desktop",
                                               "shadowed.desktop", "xfce-only.desktop"}));
    for (const ApplicationEntry& e :
         ListApplicationEntries({user.string(), flatpak.string(), system.string()})) {
        if (e.id == "shadowed.desktop") {
            EXPECT_EQ(e.path, (user / "shadowed.desktop").string());
        }
    }
}

TEST_F(ApplicationEntries, MissingFoldersGiveNothing) {
    EXPECT_TRUE(ids().empty());
}

} // namespace
