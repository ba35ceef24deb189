#pragma once
// New web and mail locations: a save dialog that asks for the address, its kind and whether
// to add the file to the list, then a location file for the address (empty data fork; Finder
// type 'ilht' or 'ilma', creator 'MACS', and the address in the resource fork).

#include "toolbox/files/appledouble.h"
#include "toolbox/files/files.h"

#include <QFileDialog>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace editor {

inline constexpr int16_t kWebLocation = 0;
inline constexpr int16_t kMailLocation = 1;

// The kind chosen last (kWebLocation or kMailLocation); the dialog opens with it.
extern int16_t gSaveItem;
// The address built when the dialog was confirmed; none when the address field was empty.
extern std::optional<std::string> gWebName;
// The folder the dialog showed when it last closed, where it opens next (empty: the home
// folder). For the session only.
extern QString gLastLocationFolder;

// The address stored for the text typed: the text without surrounding blanks, with "http://"
// (web) or "mailto:" (mail) put in front unless it already begins with its kind's prefix, in
// any case ("https://" also counts for web). None for a text that is empty or only blanks.
std::optional<std::string> LocationAddressFromTyped(int16_t kind, std::string_view typed);

// The sidecar of a location file: Finder type 'ilht' (web) or 'ilma' (mail), creator 'MACS',
// and a resource fork holding 'drag' 128 (the flavour list: 'TEXT' 256 and 'url ' 256), then
// 'TEXT' 256 and 'url ' 256, both the address's bytes, all without names. addResFailed for an
// address too long for a resource fork.
[[nodiscard]] toolbox::OSErr BuildLocationSidecar(int16_t kind, std::string_view address,
                                                  toolbox::AppleDouble& sidecar);

// Writes the location file at file, replacing whatever had that name (both forks at once; on
// failure the error is returned and the old file is as it was).
[[nodiscard]] toolbox::OSErr WriteLocationFile(const toolbox::FSSpec& file, int16_t kind,
                                               std::string_view address);

// The save dialog with the location's controls below the file list.
class WebLocationDialog : public QFileDialog {
    Q_OBJECT
public:
    // addToList is the add-to-list flag: the check box shows it and its clicks flip it.
    WebLocationDialog(bool& addToList, QWidget* parent = nullptr);

    QLineEdit* addressField() const { return address_; }
    QRadioButton* webButton() const { return web_; }
    QRadioButton* mailButton() const { return mail_; }
    QCheckBox* addToListBox() const { return addToList_; }

public slots:
    // Builds gWebName from the address field, then lets the dialog confirm the name.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A kind was chosen: it is remembered and the proposed name follows it.
    void ChooseKind(int16_t kind);

    bool& addToListFlag_;
    QLineEdit* address_ = nullptr;
    QRadioButton* web_ = nullptr;
    QRadioButton* mail_ = nullptr;
    QCheckBox* addToList_ = nullptr;
};

// The 'NEWW' command: asks for the address and the file, writes the location file and, when
// the box stayed checked, adds it to the list. An empty address shows the "Website Err" alert
// and writes nothing; a write that fails keeps the old file, adds nothing and is shown in the
// alert sheet. Returns the write's result (noErr when cancelled or nothing was typed).
toolbox::OSErr NewWebLocation();

} // namespace editor
