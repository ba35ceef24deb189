/*
 * Builds the menu sheet's table of seven checkboxes and places a painted icon beside each. The
 * shared sheet code opens the window and handles its events from that table, calling back to load
 * and save gMenuExtraRecord and to run Decorate. Decorate asks ImportResourcesIcon for each row's
 * picture and MenuIconColumnOffset for the column's place, then wraps the picture in a RowIcon
 * widget. Row 0 differs from the others: its icon is registered under the sheet's own signature
 * and may be unregistered again when the rows are done.
 */
#include "editor/settings/menu_window.h"

#include "editor/core/startup.h"
#include "editor/settings/settings_records.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/controls.h"
#include "toolbox/desktop/localization.h"

#include <QPainter>
#include <QWidget>

#include <string>

namespace editor {

toolbox::WindowRef gMenuWindow = nullptr;

using namespace toolbox::literals;

namespace {

constexpr toolbox::OSType kRowZeroIconType = "mNU%"_4cc;
constexpr int kRows = 7;

// The label of each row's icon, for assistive technology.
constexpr const char* kRowNames[kRows] = {"Applications", "Browse Volumes", "Favorites Items",
                                          "Velquin",      "Open Document",  "Open Folder",
                                          "Open Web Page"};

// An icon beside a row's checkbox: the icon drawn at the device's scale whenever it paints.
class RowIcon : public QWidget {
public:
    // The icon is taken by value and moved into the member, so the widget keeps its own reference,
    // independent of the caller's.
    RowIcon(QWidget* parent, toolbox::IconRef icon) : QWidget(parent), icon_(std::move(icon)) {
        setObjectName(QStringLiteral("menuRowIcon"));
        // Clicks on the icon pass through to whatever lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Painting from the icon instead of a stored pixmap lets Qt pick the resolution for the
        // painter's device at each paint.
        icon_.icon().paint(&painter, rect());
    }

private:
    toolbox::IconRef icon_;
};

void Decorate(toolbox::WindowRef window) {
    const int offset = MenuIconColumnOffset();
    // Rows are 32 apart and icons 16 square: row 3 with the French offset of 5 gets left 125, top
    // 54 + 96 = 150, right 141, bottom 166.
    for (int i = 0; i < kRows; ++i) {
        toolbox::IconRef icon;
        ImportResourcesIcon(int16_t(i), icon);
        // The window is the Qt parent and so owns the widget, which is deleted with it; nothing
        // here keeps the pointer.
        auto* control = new RowIcon(window, icon);
        // Left 120 + offset, top 54 + 32 i, right 136 + offset, bottom 70 + 32 i.
        control->setGeometry(120 + offset, 54 + 32 * i, 16, 16);
        control->setAccessibleName(toolbox::CopyLocalizedString(kRowNames[i]));
        control->show();
        // Gives up only the local reference; the widget was made with its own copy and still has
        // it to paint with.
        toolbox::ReleaseIconRef(icon);
    }
    // Undoes the registration made for row 0, and so has to follow the loop. With gIsPanther set
    // the registration stays.
    if (!gIsPanther) toolbox::UnregisterIconRef(kSheetSignature, kRowZeroIconType);
}

const SettingsSheet& MenuSheet() {
    // The checkboxes share one pointer to the options byte of gMenuExtraRecord and differ by their
    // mask, so the record must stay where it is.
    static const SettingsSheet sheet = [] {
        SettingsSheet s;
        s.windowName = "MenuWindow";
        s.titleKey = "Velquin Menu Setting";
        s.closeCommand = "cLoS"_4cc;
        // 'mPF0' to 'mPF6': checkboxes 1000 to 1006, bits 7 down to 1 of byte 0.
        uint8_t& options = gMenuExtraRecord[common::kSettingsOptionsByte];
        for (int i = 0; i < kRows; ++i)
            s.checkboxes.push_back({1000 + i, toolbox::FourCCFromString("mPF" + std::to_string(i)),
                                    &options, common::kMenuExtraOptions[std::size_t(i)]});
        s.load = [] { return common::ReadMenuExtraPreferences(gMenuExtraRecord); };
        s.save = [] { return common::WriteMenuExtraPreferences(gMenuExtraRecord); };
        s.decorate = Decorate;
        return s;
    }();
    return sheet;
}

} // namespace

void ImportResourcesIcon(int16_t index, toolbox::IconRef& icon) {
    static constexpr toolbox::OSType kSystemTypes[] = {"hdsk"_4cc, "tfav"_4cc, "thom"_4cc,
                                                       "clps"_4cc, "fldr"_4cc, "gnet"_4cc};
    if (index == 0) {
        icon = EditorFamilyIcon(kApplicationsFolderFamily);
        // An empty icon is not registered, but the caller still receives it and row 0 then has no
        // picture.
        if (icon) toolbox::RegisterIconRef(kSheetSignature, kRowZeroIconType, icon);
    } else if (index >= 1 && index <= 6) {
        // Row 0 has no entry in the table, hence index - 1: row 1 takes 'hdsk' and row 6 takes
        // 'gnet'. The bounds check above keeps the subscript within 0 to 5.
        toolbox::GetIconRef(toolbox::kOnSystemDisk, toolbox::kSystemIconsCreator,
                            kSystemTypes[index - 1], icon);
    }
}

int MenuIconColumnOffset() {
    // The localisation names itself through the string stored under the key "Language"; the match
    // is exact, so any other text gives offset 0.
    const QString language = toolbox::CopyLocalizedString("Language");
    if (language == QLatin1String("French")) return 5;
    if (language == QLatin1String("German")) return 2;
    return 0;
}

void ShowMenuWindow() {
    OpenSettingsSheet(MenuSheet(), gMenuWindow, MenuWindowEventHandler);
}

toolbox::OSStatus MenuWindowEventHandler(const toolbox::Event& event) {
    return HandleSettingsSheetEvent(MenuSheet(), gMenuWindow, event);
}

} // namespace editor
