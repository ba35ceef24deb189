/*
 * Checks how desktop entry text is parsed and queried, and then which application folders are
 * searched. The parsing tests build their text in place and question the resulting object, so they
 * need no files, and loading is tried only on a missing path. The folder test changes
 * XDG_DATA_DIRS for the whole process, so its fixture saves the variable first and restores it
 * afterwards.
 */
#include "toolbox/desktop/desktop_entry.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace toolbox;

TEST(DesktopEntry, ExecLineGivesArgumentsAndProgramName) {
    struct Case {
        const char* exec; // as written in the file
        std::vector<std::string> arguments;
        // Last path component of the real program, found after skipping a leading env and its
        // NAME=value assignments.
        const char* program;
    };
    // A field code standing alone disappears, one inside an argument is cut out of it (--file=%f
    // gives --file=), and %% becomes a single percent sign. An unterminated quote yields no
    // arguments at all, not a partial list.
    const Case cases[] = {
        {"gedit %U", {"gedit"}, "gedit"},
        {"/usr/bin/firefox-esr --new-window %u",
         {"/usr/bin/firefox-esr", "--new-window"},
         "firefox-esr"},
        // String escapes first, then quoting: \\" in the file is an escaped quote.
        {R"("/opt/My App/run" --title "say \\"hi\\"" %F)",
         {"/opt/My App/run", "--title", "say \"hi\""},
         "run"},
        {"env LANG=C GDK_BACKEND=x11 /usr/bin/tool --x",
         {"env", "LANG=C", "GDK_BACKEND=x11", "/usr/bin/tool", "--x"},
         "tool"},
        {"prog 100%% --file=%f", {"prog", "100%", "--file="}, "prog"},
        // \s is a blank once string escapes are undone, and blanks separate arguments.
        {"prog\\sname arg", {"prog", "name", "arg"}, "prog"},
        {"\"unterminated quote", {}, ""},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec);
        // The group header is needed because keys outside the main group are ignored.
        auto entry = DesktopEntry::Parse(std::string("[Desktop Entry]\nExec=") + c.exec + "\n");
        EXPECT_EQ(entry.execArguments(), c.arguments);
        EXPECT_EQ(entry.programName(), c.program);
    }
}

TEST(DesktopEntry, LocalisedKeysFollowTheMatchingOrder) {
    const std::string text = "[Desktop Entry]\n"
                             "Name=Files\n"
                             "Name[fr]=Fichiers\n"
                             "Name[fr_CA]=Fichiers (Canada)\n"
                             "Name[sr@latin]=Datoteke\n"
                             "Name[de_DE]=Dateien\n"
                             "Icon=files\n";
    auto entry = DesktopEntry::Parse(text);
    struct Case {
        const char* locale;
        const char* expected;
    };
    // The encoding after the dot plays no part in matching. For sr_RS@latin the text has no key
    // with the country, so the one with language and modifier is taken.
    const Case cases[] = {
        {"fr_FR", "Fichiers"},
        {"fr_CA", "Fichiers (Canada)"},
        {"fr_CA.UTF-8", "Fichiers (Canada)"},
        {"sr_RS@latin", "Datoteke"},
        {"de_AT", "Files"}, // de_DE does not stand for de
        {"de_DE", "Dateien"},
        {"ja_JP", "Files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(entry.localizedValue("Name", c.locale), c.expected);
        // Keeping only the keys the locale looks at gives the same name, and nothing else.
        const std::vector<std::string> keys = DesktopEntry::LocalizedKeys("Name", c.locale);
        // The views point into the strings of keys, so keys has to stay alive and unchanged while
        // they are used.
        const std::vector<std::string_view> kept(keys.begin(), keys.end());
        const DesktopEntry few = DesktopEntry::Parse(text, kept);
        EXPECT_EQ(few.localizedValue("Name", c.locale), c.expected);
        // Icon is in the full text but not among the keys asked for, so the filtered parse must
        // have dropped it.
        EXPECT_FALSE(few.value("Icon").has_value());
    }
}

TEST(DesktopEntry, OnlyTheMainGroupCountsAndFirstKeyWins) {
    auto entry = DesktopEntry::Parse("# comment\n"
                                     "[Desktop Action new]\nExec=wrong\nName=Action\n"
                                     "[Desktop Entry]\n"
                                     "Type=Application\n"
                                     "Name = Spaced  \r\n"
                                     "Name=Second\n"
                                     "garbage line without equals\n"
                                     "Comment=Line\\none\\ttab\\\\\n"
                                     "NoDisplay=true\n"
                                     "Hidden=True\n"
                                     "[Desktop Entry]\nExec=also-wrong\n");
    EXPECT_TRUE(entry.valid());
    EXPECT_TRUE(entry.isApplication());
    EXPECT_EQ(entry.value("Name"), "Spaced");
    // The C++ literal doubles each backslash: the file holds \n, \t and \\, which become a
    // newline, a tab and one backslash.
    EXPECT_EQ(entry.value("Comment"), "Line\none\ttab\\");
    // Exec stands only in the action group and in the repeated main group, and neither of them
    // counts.
    EXPECT_FALSE(entry.value("Exec").has_value());
    EXPECT_TRUE(entry.boolValue("NoDisplay"));
    EXPECT_FALSE(entry.boolValue("Hidden")); // only the exact "true"

    auto noGroup = DesktopEntry::Parse("Type=Application\nName=X\n");
    EXPECT_FALSE(noGroup.valid());
    EXPECT_FALSE(noGroup.isApplication());
    static const char raw[] = "\0\xff[\n=\n[Desktop Entry"; // truncated group header
    // The text starts with a NUL, so its length is passed explicitly; the 1 taken off is the
    // literal's terminator.
    auto binary = DesktopEntry::Parse(std::string(raw, sizeof raw - 1));
    EXPECT_FALSE(binary.valid());
}

TEST(DesktopEntry, LoadReportsAMissingFile) {
    DesktopEntry entry;
    EXPECT_EQ(DesktopEntry::Load("/nonexistent/x.desktop", entry), fnfErr);
}

class ApplicationFoldersTest : public velquin::testing::HomeTest {
protected:
    void SetUp() override {
        const char* v = std::getenv("XDG_DATA_DIRS");
        // Kept apart from the text so that an unset variable can be told from one set to nothing.
        hadDirs_ = v != nullptr;
        // Copied because a later setenv may invalidate the pointer from getenv.
        if (v) savedDirs_ = v;
    }
    void TearDown() override {
        if (hadDirs_)
            setenv("XDG_DATA_DIRS", savedDirs_.c_str(), 1);
        else
            unsetenv("XDG_DATA_DIRS");
    }
    bool hadDirs_ = false;
    std::string savedDirs_;
};

TEST_F(ApplicationFoldersTest, UserFolderFirstThenDataDirsWithoutDuplicatesOrRelativePaths) {
    const std::string user = tempHome.dataHome().string() + "/applications";
    // The last entry repeats the first apart from its trailing slash, so the duplicate shows only
    // once both are brought to the same form.
    setenv("XDG_DATA_DIRS", "/opt/share/:relative/share:/usr/share:/opt/share", 1);
    EXPECT_EQ(ApplicationFolders(), (std::vector<std::string>{user, "/opt/share/applications",
                                                              "/usr/share/applications"}));
    // With the variable unset, the standard default folders take its place.
    unsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(ApplicationFolders(), (std::vector<std::string>{user, "/usr/local/share/applications",
                                                              "/usr/share/applications"}));
}
