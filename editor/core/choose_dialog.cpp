#include "editor/core/choose_dialog.h"

#include "editor/core/startup.h"
#include "toolbox/desktop/localization.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QSortFilterProxyModel>

namespace editor {

bool gShowAll = true;
int16_t gLastTryWidth = 0;
int16_t gLastTryHeight = 0;
QString gLastChooseFolder;

namespace {

bool IsApplication(const QFileInfo& entry) {
    if (entry.isDir()) return entry.fileName().endsWith(QLatin1String(".app"));
    if (!entry.isFile()) return false;
    if (entry.suffix() == QLatin1String("desktop")) return true;
    return entry.isExecutable();
}

bool IsPackage(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() && info.fileName().endsWith(QLatin1String(".app"));
}

} // namespace

bool FilterProc(const QFileInfo& entry) {
    return gShowAll || entry.isDir() || IsApplication(entry);
}

class AppFilterModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void refresh() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!fs) return true;
        return FilterProc(fs->fileInfo(fs->index(row, 0, parent)));
    }
};

ChooseDialog::ChooseDialog(int16_t mode, QWidget* parent) : QFileDialog(parent) {
    setObjectName(QStringLiteral("chooseDialog"));
    // Our own dialog, so that the check box can live in it and folders can be chosen.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(toolbox::CopyLocalizedString(mode == kChooseIconMode ? "ChooseIcon"
                                                : mode == 2             ? "UpdateSelectedItem"
                                                                        : "SelectAnItem"));
    toolbox::Str255 label;
    QString button = QStringLiteral("Select");
    if (toolbox::GetLocalizedString("Select Text", 33, label) && !label.empty())
        button = QString::fromUtf8(label.data(), qsizetype(label.size()));
    setLabelText(QFileDialog::Accept, button);
    // Where the user was last time, while that folder is still there.
    if (!gLastChooseFolder.isEmpty() && QFileInfo(gLastChooseFolder).isDir())
        setDirectory(gLastChooseFolder);
    else
        setDirectory(QDir::home());

    filter_ = new AppFilterModel(this);
    setProxyModel(filter_);

    // The custom area: 200 x 50 below the file list (the icon's dialog lists everything).
    gShowAll = true;
    if (mode != kChooseIconMode) {
        displayApp_ = new QCheckBox(toolbox::CopyLocalizedString("Display App"), this);
        displayApp_->setObjectName(QStringLiteral("displayApp"));
        displayApp_->setChecked(false);
        displayApp_->setMinimumSize(200, 20);
        gLastTryWidth = 200;
        gLastTryHeight = 50;
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addWidget(displayApp_, grid->rowCount(), 0, 1, grid->columnCount());
        connect(displayApp_, &QCheckBox::clicked, this, [this] { EventProc(); });
    }
    connect(this, &QFileDialog::directoryEntered, this, &ChooseDialog::enteredDirectory);
}

void ChooseDialog::EventProc() {
    gShowAll = !gShowAll;
    displayApp_->setChecked(!gShowAll);
    filter_->refresh();
}

void ChooseDialog::enteredDirectory(const QString& path) {
    // An application bundle is one item: opening it chooses it.
    if (!IsPackage(path)) return;
    chosen_ = QFileInfo(path).absoluteFilePath();
    done(QDialog::Accepted);
}

void ChooseDialog::accept() {
    // The chosen object may be a file or a folder (a double-click opens a folder instead).
    const QStringList files = selectedFiles();
    if (files.size() == 1) {
        const QFileInfo info(files.first());
        if (info.exists() &&
            info.absoluteFilePath() != QFileInfo(directory().absolutePath()).absoluteFilePath()) {
            chosen_ = info.absoluteFilePath();
            done(QDialog::Accepted);
            return;
        }
    }
    QFileDialog::accept();
    if (result() == QDialog::Accepted && !selectedFiles().isEmpty())
        chosen_ = QFileInfo(selectedFiles().first()).absoluteFilePath();
}

std::optional<toolbox::FSSpec> ChooseObject(int16_t mode) {
    ChooseDialog dialog(mode, gMainWindow);
    dialog.setWindowModality(Qt::ApplicationModal);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.chosenPath().isEmpty();
    // The folder of the chosen object (an application bundle entered is chosen, not shown),
    // else the one the dialog was showing.
    gLastChooseFolder =
        chosen ? QFileInfo(dialog.chosenPath()).absolutePath() : dialog.directory().absolutePath();
    if (!chosen) return std::nullopt;
    // The chosen name's own bytes, also when they are not UTF-8.
    const std::optional<std::string> path = toolbox::PathBytesFromQtPath(dialog.chosenPath());
    toolbox::FSSpec spec;
    if (!path || toolbox::FSSpecFromPath(*path, spec) != toolbox::noErr) return std::nullopt;
    return spec;
}

} // namespace editor
