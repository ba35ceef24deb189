// Entry labels: the QAction text for a name, so that the menu shows the name exactly, both in
// Qt's own popup menus and in a DBusMenu host (after Qt's '&' to '_' conversion).

#include "menu/menu_entries.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using menu::LabelStyle;

// What a DBusMenu host receives: Qt turns the first '&' that is not the last character into
// '_' and leaves everything else alone.
QString OnTheWire(QString text) {
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp >= 0 && amp != text.size() - 1) text[amp] = QLatin1Char('_');
    return text;
}

// What the host shows: '_' marks the next character (a mnemonic), "__" is a literal '_'.
QString HostShows(const QString& label) {
    QString out;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label[i] == QLatin1Char('_') && i + 1 < label.size()) ++i;
        out += label[i];
    }
    return out;
}

// What Qt's own menu shows: "&&" is a literal '&', a single '&' marks the next character.
QString QtMenuShows(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

TEST(EntryLabels, BothTrayKindsShowTheNameExactly) {
    const char* const names[] = {"plain.txt",    "my_file.txt", "__init__.py", "Tom & Jerry.txt",
                                 "a_b & c && d", "&",           "ends with &", "_&_",
                                 "tab\there",    "é_ü&"};
    for (const char* name : names) {
        const QString expected = QString::fromUtf8(name).replace(QLatin1Char('\t'), ' ');
        const QString dbus = menu::LabelFromText(name, LabelStyle::DBusMenu);
        EXPECT_EQ(HostShows(OnTheWire(dbus)), expected)
            << name << " sent as " << dbus.toStdString();
        const QString qt = menu::LabelFromText(name, LabelStyle::QtMenu);
        EXPECT_EQ(QtMenuShows(qt), expected) << name << " set as " << qt.toStdString();
    }
}

TEST(EntryLabels, TheNamesTerminatingNulIsLeftOut) {
    const std::string withNul("Home\0", 5);
    EXPECT_EQ(menu::LabelFromText(withNul, LabelStyle::DBusMenu), QStringLiteral("Home"));
    EXPECT_EQ(menu::LabelFromText(withNul, LabelStyle::QtMenu), QStringLiteral("Home"));
}

TEST(EntryLabels, TheCurrentStyleDecidesTheShortForm) {
    const LabelStyle before = menu::CurrentLabelStyle();
    menu::SetLabelStyle(LabelStyle::DBusMenu);
    EXPECT_EQ(menu::LabelFromText("a_b&c"), QStringLiteral("a__b&&c"));
    menu::SetLabelStyle(LabelStyle::QtMenu);
    EXPECT_EQ(menu::LabelFromText("a_b&c"), QStringLiteral("a_b&&c"));
    menu::SetLabelStyle(before);
}

} // namespace
