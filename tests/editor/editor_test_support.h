#pragma once
// Shared set-up of the editor tests: a QApplication for the whole run and a fixture that
// starts the real editor (nib, main window, handler) in a temporary home and takes it down.

#include "support/fake_desktop_services.h"
#include "support/temp_home.h"
#include "toolbox/files/types.h"

#include <QFileDialog>
#include <QLabel>
#include <QString>

#include <functional>
#include <string_view>

#include <filesystem>
#include <string>
#include <vector>

class QImage;
class QWidget;

namespace editor::testing {

// Starts the editor offscreen in a temporary home, with English texts.
// Fake file and desktop services are installed for each test (see FakeServicesTest).
class EditorTest : public velquin::testing::FakeServicesTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the editor (again); tests that need files in place before start-up call it.
    void StartEditor();

    // A regular file (created) under the temporary home.
    std::filesystem::path makeFile(const std::string& relative, const std::string& bytes = "x");
    // Adds n items through AddItem: files f0, f1, ... under the home folder.
    void addFiles(int n, const std::string& prefix = "f");
    // The names of the list's rows, in order.
    std::vector<QString> rowNames() const;

    bool started_ = false;
};

// Sends a command to the main window, as its menu items and buttons do.
toolbox::OSStatus Command(std::string_view code);
// Clicks the button of window that carries command.
void ClickCommand(QWidget* window, std::string_view code);
// The item list file's bytes in the Preferences folder ("" when missing).
std::string ListFileBytes(const velquin::testing::TempHome& home, const std::string& name);
// A pixel of an image as 0xRRGGBB.
uint32_t Rgb(const QImage& image, int x, int y);

// Arranges for the next modal window (the save prompt, the choose dialog) to be answered by
// action once it is up.
// Runs action on the next modal window that shows. A modal window still showing ten seconds
// after the action is a failure, and it is closed so that the test ends instead of hanging.
void WhenModalShows(std::function<void(QWidget*)> action);

// The text label of the alert sheet up now, or null when none is.
QLabel* AlertLabel();
// The alert sheet's text ("" when none is up).
QString AlertText();
// The names in a folder, sorted.
std::vector<std::string> SortedFolderNames(const std::filesystem::path& folder);

// Types name into a file dialog's name field and accepts, as a user does: selectFile leaves a
// name field that has the focus as it is, so the dialog could go on showing.
void ChooseByTyping(QFileDialog* dialog, const QString& name);

} // namespace editor::testing
