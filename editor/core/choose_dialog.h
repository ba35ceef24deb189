#pragma once
// The choose dialog: one object (file, folder, application or volume), with an application
// bundle chosen as one item and the "Display App" check box that narrows the list to folders
// and applications.

#include "toolbox/files/files.h"

#include <QFileDialog>

#include <optional>

class QCheckBox;
class QFileInfo;

namespace editor {

// The dialog lists all files (true) or only folders and applications (false).
extern bool gShowAll;
extern int16_t gLastTryWidth;
extern int16_t gLastTryHeight;
// The folder the dialog showed when it last closed, where it opens next (empty: the home
// folder). For the session only.
extern QString gLastChooseFolder;

// An entry is shown when all files are shown, or it is a folder or an application.
bool FilterProc(const QFileInfo& entry);

// The dialog that chooses the menu icon's item: its own title and no "Display App" box.
inline constexpr int16_t kChooseIconMode = 3;

class ChooseDialog : public QFileDialog {
    Q_OBJECT
public:
    // mode 1 (add) or 2 (replace): the title differs; kChooseIconMode: see above.
    explicit ChooseDialog(int16_t mode, QWidget* parent = nullptr);
    QCheckBox* displayAppBox() const { return displayApp_; } // null in kChooseIconMode
    // The chosen object, once accepted.
    const QString& chosenPath() const { return chosen_; }

public slots:
    void accept() override;

private:
    // The check box was clicked: all files, or folders and applications only.
    void EventProc();
    void enteredDirectory(const QString& path);

    QCheckBox* displayApp_ = nullptr;
    class AppFilterModel* filter_ = nullptr;
    QString chosen_;
};

// Runs the dialog over the main window; the chosen object, or nothing when cancelled.
std::optional<toolbox::FSSpec> ChooseObject(int16_t mode);

} // namespace editor
