// Localisation tables and the byte limits of length-prefixed results.

#include "toolbox/desktop/localization.h"

#include "support/test_application.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <string>

using namespace toolbox;

namespace {

// The installed table is state of the whole process. TearDown goes back to English so that a test
// ending in German, or with no table at all, does not change what the next one sees.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override { velquin::testing::EnsureTestApplication(); }
    void TearDown() override { InstallLocalization(QStringLiteral("en")); }
};

// Every key the two programs look up today.
const char* const kKeys[] = {
    "SelectAnItem",    "UpdateSelectedItem",
    "Select Text",     "Display App",
    "Quit Alerts",     "List Alerts",
    "SaveWebLocation", "New Website",
    "New MailAdd",     "Add Webs",
    "Website Err",     "ExportAsLauncher",
    "ChooseIcon",      "Language",
    "Update Text",     "Delete Text",
    "MoveUp Text",     "MoveDw Text",
    "About Text",      "menu01",
    "menu02",          "menu03",
    "menu04",          "menu05",
    "menu06",          "menu07",
    "menu08",          "menu09",
    "menu10",          "menu12",
    "item err",        "appl err",
};

TEST_F(LocalizationTest, EachTableTranslatesEveryKeyAndNamesItsLanguage) {
    struct Case {
        const char* language;
        const char* languageText;
    };
    // de_DE carries a region on purpose: it must find the table called "de", which the check after
    // the loop confirms.
    for (Case c : {Case{"en", "English"}, Case{"fr", "French"}, Case{"de_DE", "German"}}) {
        ASSERT_TRUE(InstallLocalization(QString::fromLatin1(c.language))) << c.language;
        EXPECT_EQ(GetLocalizedString("Language"), std::string_view(c.languageText));
        for (const char* key : kKeys) {
            QString text = CopyLocalizedString(key);
            // A missing key comes back as itself, so a text that differs from its key proves that
            // the table has an entry. It follows that no table may translate one of these keys
            // into the same word.
            EXPECT_NE(text, QString::fromLatin1(key)) << c.language << ": " << key;
            // The menu's names must fit its 30-byte entries, or the menu falls back.
            if (std::string_view(key).starts_with("menu")) {
                Str255 name;
                EXPECT_TRUE(GetLocalizedString(key, 30, name)) << c.language << ": " << key;
            }
        }
    }
    EXPECT_EQ(InstalledLocalization(), "de");
    EXPECT_EQ(GetLocalizedString("menu07"), std::string_view("Privat"));
}

TEST_F(LocalizationTest, AMissingKeyOrTableYieldsTheKey) {
    ASSERT_TRUE(InstallLocalization(QStringLiteral("fr")));
    EXPECT_EQ(GetLocalizedString("No Such Key"), std::string_view("No Such Key"));
    // A failed install also drops the French table: the installed name becomes empty, and
    // "Language" yields the key instead of "French".
    EXPECT_FALSE(InstallLocalization(QStringLiteral("xx")));
    EXPECT_EQ(InstalledLocalization(), "");
    EXPECT_EQ(GetLocalizedString("Language"), std::string_view("Language"));
    EXPECT_EQ(GetLocalizedString(""), std::string_view(""));
}

// Qt's own texts (a file dialog's labels and buttons) follow the language of ours.
TEST_F(LocalizationTest, QtsOwnTextsFollowTheLanguage) {
    // The lambdas translate anew on each call, so they show whichever Qt texts are installed at
    // that moment.
    auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
    auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    ASSERT_TRUE(InstallLocalization(QStringLiteral("fr")));
    EXPECT_EQ(lookIn(), QStringLiteral("Voir dans :"));
    EXPECT_EQ(cancel(), QStringLiteral("Annuler"));
    ASSERT_TRUE(InstallLocalization(QStringLiteral("de")));
    EXPECT_EQ(lookIn(), QStringLiteral("Suchen in:"));
    EXPECT_EQ(cancel(), QStringLiteral("Abbrechen"));
    // Our own texts still come from our tables.
    EXPECT_EQ(GetLocalizedString("menu07"), std::string_view("Privat"));
    // Going back to English must remove the German Qt texts, after which the source strings show
    // through.
    ASSERT_TRUE(InstallLocalization(QStringLiteral("en")));
    EXPECT_EQ(lookIn(), QStringLiteral("Look in:"));
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
}

TEST_F(LocalizationTest, LongTextIsCutAtACharacterBoundaryWithin255Bytes) {
    std::string key;
    for (int i = 0; i < 200; ++i)
        key += "\xC3\xA9"; // é, 2 bytes
    // No table has this key, so the lookup returns the key itself, 400 bytes long. Of the 255
    // bytes allowed, 127 whole characters fill 254.
    Str255 s = GetLocalizedString(key);
    EXPECT_EQ(s.size(), 254u);
    EXPECT_EQ(s.view(), std::string_view(key).substr(0, 254));
    key = "a" + key; // now every é starts at an even offset: 255 would split one
    s = GetLocalizedString(key);
    // One byte and 127 two-byte characters make exactly 255, so the full length is used.
    EXPECT_EQ(s.size(), 255u);
    // Replaces the leading "a" by "ab": 2 + 126 * 2 = 254 bytes, and the next character would need
    // a 256th.
    key = "ab" + key.substr(1);
    s = GetLocalizedString(key);
    EXPECT_EQ(s.size(), 254u) << "the character at bytes 254-255 must not be split";
}

TEST_F(LocalizationTest, ByteLimitedLookupFailsWhenTheTextDoesNotFitWhole) {
    struct Case {
        std::string text;
        // Room in bytes including the length byte, so a buffer of 30 holds at most 29 bytes of
        // text.
        size_t buffer;
        bool fits;
    };
    const std::string e14 = [] {
        std::string s;
        for (int i = 0; i < 14; ++i)
            s += "\xC3\xA9";
        return s;
    }();
    const Case cases[] = {
        {std::string(29, 'x'), 30, true},
        {std::string(30, 'x'), 30, false},
        {e14 + "a", 30, true},         // 29 bytes
        {e14 + "\xC3\xA9", 30, false}, // 30 bytes
        {"\xE2\x82\xAC", 3, false},    // a 3-byte character in 2 bytes of room
        {"\xE2\x82\xAC", 4, true},
        {std::string(255, 'y'), 999, true},
        {"", 1, true},
    };
    for (const Case& c : cases) {
        // Starts with old content so that a failed lookup is seen to empty the result, not to
        // leave it or store a cut text.
        Str255 out("stale");
        // The text doubles as the key: being in no table, it comes back unchanged and its length
        // is known exactly.
        EXPECT_EQ(GetLocalizedString(c.text, c.buffer, out), c.fits)
            << c.text.size() << " bytes in " << c.buffer;
        EXPECT_EQ(out.view(), c.fits ? std::string_view(c.text) : std::string_view());
    }
}

} // namespace
