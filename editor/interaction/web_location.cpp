/*
 * Asks for a web or mail address and a file name, and saves the address as a location file whose
 * content lies wholly in the resource fork. NewWebLocation runs WebLocationDialog, which leaves
 * the kind in gSaveItem and the completed address in gWebName, and reports its checkbox through
 * the caller's bool. NewWebLocation then resolves the path, has WriteLocationFile build and place
 * the file, and adds it to the item list if asked. The kind and the last folder stay in globals
 * and so carry over to the next dialog, while gWebName is cleared at the start of each run.
 */
#include "editor/interaction/web_location.h"

#include "editor/core/add_item.h"
#include "editor/core/choose_dialog.h"
#include "editor/core/logging.h"
#include "editor/core/startup.h"
#include "editor/settings/about_quit_alert.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/localization.h"
#include "toolbox/desktop/location_files.h"
#include "toolbox/files/byte_reader.h"
#include "toolbox/files/file_replace.h"
#include "toolbox/files/resources.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>

namespace editor {

using namespace toolbox::literals;

// ChooseKind sets this; the next dialog opens with the same kind.
int16_t gSaveItem = kWebLocation;
// Empty until the dialog is accepted, and also after accepting when the typed address was blank.
std::optional<std::string> gWebName;
QString gLastLocationFolder;

namespace {

constexpr int16_t kFlavourListID = 128;
// FlavourList names this id in its entries and BuildLocationSidecar stores the address under it,
// so both must keep using the same constant.
constexpr int16_t kAddressID = 256;
// The smallest custom area the dialog gives the location's controls.
constexpr int kCustomAreaWidth = 200;
constexpr int kCustomAreaHeight = 128;

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(text[i]) != prefix[i]) return false;
    }
    return true;
}

// The flavour list of the location's drag: two entries, 'TEXT' 256 and 'url ' 256.
std::vector<uint8_t> FlavourList() {
    std::vector<uint8_t> list;
    toolbox::ByteWriter out(list);
    // The last of these four words is the number of entries and must change with the flavours in
    // the loop. With two entries of four words each, the list is 12 words, or 48 bytes.
    out.u32(1).u32(0).u32(0).u32(2);
    for (toolbox::ResType flavour : {"TEXT"_4cc, "url "_4cc})
        out.u32(flavour).u32(uint32_t(kAddressID)).u32(0).u32(0);
    return list;
}

QString ProposedName(int16_t kind) {
    return toolbox::CopyLocalizedString(kind == kMailLocation ? "Mail Address" : "Web Location");
}

} // namespace

std::optional<std::string> LocationAddressFromTyped(int16_t kind, std::string_view typed) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = typed.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return std::nullopt;
    // A non-blank character is known to exist here, so the second search cannot fail. For "  a.org
    // " first is 2 and the last non-blank is 6, which gives 6 - 2 + 1 = 5 characters.
    typed = typed.substr(first, typed.find_last_not_of(kBlanks) - first + 1);
    // An address pasted with its own prefix keeps it, whatever its case.
    const bool mail = kind == kMailLocation;
    const bool prefixed = mail ? StartsWithIgnoringCase(typed, "mailto:")
                               : StartsWithIgnoringCase(typed, "http://") ||
                                     StartsWithIgnoringCase(typed, "https://");
    if (prefixed) return std::string(typed);
    return std::string(mail ? "mailto:" : "http://") + std::string(typed);
}

toolbox::OSErr BuildLocationSidecar(int16_t kind, std::string_view address,
                                    toolbox::AppleDouble& sidecar) {
    const std::vector<uint8_t> text(address.begin(), address.end());
    toolbox::ResourceFork fork;
    // The data is held by value because FlavourList returns a temporary. The address goes in twice
    // with the same bytes, once per flavour, with no length or terminator added.
    const struct {
        toolbox::ResType type;
        int16_t id;
        std::vector<uint8_t> data;
    } resources[] = {
        {"drag"_4cc, kFlavourListID, FlavourList()},
        {"TEXT"_4cc, kAddressID, text},
        {"url "_4cc, kAddressID, text},
    };
    for (const auto& r : resources)
        if (toolbox::OSErr err = fork.Add(r.type, r.id, std::nullopt, r.data);
            err != toolbox::noErr)
            return err;
    toolbox::AppleDouble made;
    // Every kind other than kMailLocation is treated as a web location, as in the other functions
    // here that test the kind.
    made.setFileType(kind == kMailLocation ? toolbox::kMailLocationType
                                           : toolbox::kWebLocationType);
    made.setFileCreator(toolbox::kLocationCreator);
    made.resourceFork = fork.Serialize();
    sidecar = std::move(made);
    return toolbox::noErr;
}

toolbox::OSErr WriteLocationFile(const toolbox::FSSpec& file, int16_t kind,
                                 std::string_view address) {
    toolbox::AppleDouble sidecar;
    if (toolbox::OSErr err = BuildLocationSidecar(kind, address, sidecar); err != toolbox::noErr)
        return err;
    // The data fork is left empty; the address exists only in the sidecar's resources.
    return toolbox::ReplaceFileAtomically(file, {}, sidecar, false);
}

// The caller's bool is written whenever the checkbox changes, so it must outlive the dialog.
WebLocationDialog::WebLocationDialog(bool& addToList, QWidget* parent)
    : QFileDialog(parent), addToListFlag_(addToList) {
    setObjectName(QStringLiteral("webLocationDialog"));
    // Our own dialog: the desktop's save dialogs cannot carry the location's controls.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setWindowTitle(toolbox::CopyLocalizedString("SaveWebLocation"));
    // The remembered folder may have been removed or unmounted since the last run, so it is
    // checked before use, with the home folder as the fallback.
    if (!gLastLocationFolder.isEmpty() && QFileInfo(gLastLocationFolder).isDir())
        setDirectory(gLastLocationFolder);
    else
        setDirectory(QDir::home());

    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("locationArea"));
    auto* form = new QFormLayout(area);
    form->setContentsMargins(0, 0, 0, 0);
    address_ = new QLineEdit(area);
    address_->setObjectName(QStringLiteral("address"));
    auto* addressLabel = new QLabel(toolbox::CopyLocalizedString("Location Address"), area);
    addressLabel->setBuddy(address_);
    address_->setAccessibleName(addressLabel->text().remove(QLatin1Char('&')));
    form->addRow(addressLabel, address_);

    web_ = new QRadioButton(toolbox::CopyLocalizedString("New Website"), area);
    web_->setObjectName(QStringLiteral("webKind"));
    mail_ = new QRadioButton(toolbox::CopyLocalizedString("New MailAdd"), area);
    mail_->setObjectName(QStringLiteral("mailKind"));
    // Each button's id in the group is its kind, which lets idClicked hand the kind straight to
    // ChooseKind.
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(web_, kWebLocation);
    kinds->addButton(mail_, kMailLocation);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(web_);
    kindRow->addWidget(mail_);
    kindRow->addStretch();
    form->addRow(kindRow);

    addToList_ = new QCheckBox(toolbox::CopyLocalizedString("Add Webs"), area);
    addToList_->setObjectName(QStringLiteral("addToList"));
    addToList_->setChecked(addToListFlag_);
    form->addRow(addToList_);

    area->setMinimumWidth(kCustomAreaWidth);
    gLastTryWidth = kCustomAreaWidth;
    gLastTryHeight = kCustomAreaHeight;
    // Qt's own dialog lays itself out in a grid; the area becomes a new last row across all its
    // columns.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(area, grid->rowCount(), 0, 1, grid->columnCount());
    // No file type to choose: a location has its own.
    for (const char* typeControl : {"fileTypeLabel", "fileTypeCombo"})
        if (auto* control = findChild<QWidget*>(QLatin1String(typeControl))) control->hide();

    // idClicked comes from user clicks and not from setChecked, so ChooseKind can check a button
    // without being called again.
    connect(kinds, &QButtonGroup::idClicked, this, [this](int id) { ChooseKind(int16_t(id)); });
    connect(addToList_, &QCheckBox::toggled, this,
            [this](bool checked) { addToListFlag_ = checked; });
    // This comes last because ChooseKind needs both radio buttons to exist. Any remembered value
    // other than mail opens as web.
    ChooseKind(gSaveItem == kMailLocation ? kMailLocation : kWebLocation);
}

void WebLocationDialog::ChooseKind(int16_t kind) {
    gSaveItem = kind;
    (kind == kMailLocation ? mail_ : web_)->setChecked(true);
    // The proposed name follows the kind, replacing the name in the field. selectFile also
    // drops the file the list had selected for the old name, which would otherwise still be
    // the one saved to; it leaves a name field that has the focus as it is.
    const QString proposed = ProposedName(kind);
    selectFile(proposed);
    // This is the object name of the field inside Qt's dialog. If no such field is found,
    // selectFile alone proposes the name.
    auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name && name->text() != proposed) name->setText(proposed);
}

void WebLocationDialog::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    // The name is proposed; the address is what the user has to type.
    address_->setFocus();
}

// The address is taken before the base class runs, since that may close the dialog. It may also
// keep it open, for instance when the user declines to overwrite a file; the next accept then
// computes the address afresh. A blank address does not hold the dialog open, and NewWebLocation
// reports it afterwards.
void WebLocationDialog::accept() {
    gWebName = LocationAddressFromTyped(gSaveItem, address_->text().toStdString());
    QFileDialog::accept();
}

// A result of noErr does not prove that a file was written: cancelling and a blank address return
// it too.
toolbox::OSErr NewWebLocation() {
    gOtherWindowOpen = true;
    bool addToList = true;
    gWebName.reset();
    QString chosen;
    {
        WebLocationDialog dialog(addToList, gMainWindow);
        dialog.setWindowModality(Qt::ApplicationModal);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
        // The folder is remembered after a cancel as well, and has to be read before the dialog is
        // destroyed at the end of this block.
        gLastLocationFolder = dialog.directory().absolutePath();
    }
    gOtherWindowOpen = false;
    // This test precedes the one for the address, so cancelling, which also leaves gWebName empty,
    // raises no alert.
    if (chosen.isEmpty()) return toolbox::noErr;
    if (!gWebName) {
        ShowAlertWindow("Website Err");
        return toolbox::noErr;
    }
    const std::string address = std::move(*gWebName);
    gWebName.reset();

    // The folder's own bytes, also when its name is not UTF-8.
    const QFileInfo info(chosen);
    // Folder and name are converted separately and joined again below. A folder that cannot be
    // converted becomes dirNFErr and ends in the write alert.
    const std::optional<std::string> folder = toolbox::PathBytesFromQtPath(info.absolutePath());
    toolbox::FSSpec file;
    toolbox::OSErr err =
        folder ? toolbox::FSSpecFromPath(toolbox::JoinPath(*folder, info.fileName().toStdString()),
                                         file)
               : toolbox::dirNFErr;
    if (err == toolbox::fnfErr) err = toolbox::noErr; // a new file in an existing folder
    if (err == toolbox::noErr) err = WriteLocationFile(file, gSaveItem, address);
    if (err != toolbox::noErr) {
        qCWarning(lcEditor) << "the location was not written to" << chosen << ":" << err;
        ShowAlertWindow(err == toolbox::dskFulErr ? "Location Err Disk Full"
                                                  : "Location Err Write");
        return err;
    }
    // Reached only after a successful write, so the list never gains an entry for a file that
    // failed to save.
    if (addToList) AddItem(file, kAddMode);
    return toolbox::noErr;
}

} // namespace editor
