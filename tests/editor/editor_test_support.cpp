/*
 * Starts and stops the editor around each test and drives it through commands, clicks and dialogs.
 * The fixture owns the engine's lifetime, while the free functions work on whatever window is open
 * at the moment. For modal windows the order matters: the handler is installed first, then the
 * command is sent, because the command blocks while the window is open and the handler runs from
 * within its event loop.
 */
#include "editor_test_support.h"

#include "support/test_application.h"

#include "editor/core/add_item.h"
#include "editor/core/item_table.h"
#include "editor/core/startup.h"
#include "editor/settings/about_quit_alert.h"
#include "toolbox/desktop/carbon_events.h"
#include "toolbox/desktop/controls.h"
#include "toolbox/desktop/localization.h"
#include "toolbox/files/files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace editor::testing {

// The English texts are installed before the engine starts, since tests compare titles and labels
// in that language.
void EditorTest::SetUp() {
    velquin::testing::EnsureTestApplication();
    toolbox::InstallLocalization(QStringLiteral("en"));
    StartEditor();
}

// A test may call this again to restart the editor on the same home; the running engine is
// disposed first.
void EditorTest::StartEditor() {
    if (started_) DisposeMainEngine();
    ASSERT_TRUE(InitMainEngine());
    started_ = true;
}

void EditorTest::TearDown() {
    if (started_) DisposeMainEngine();
    started_ = false;
    QApplication::processEvents();
}

std::filesystem::path EditorTest::makeFile(const std::string& relative, const std::string& bytes) {
    return velquin::testing::writeFile(tempHome.home() / relative, bytes);
}

// Numbers start at 0, so three files with the prefix f become f0, f1 and f2. A failing ASSERT ends
// this helper only, not the calling test.
void EditorTest::addFiles(int n, const std::string& prefix) {
    for (int i = 0; i < n; ++i) {
        const auto path = makeFile("items/" + prefix + std::to_string(i));
        toolbox::FSSpec spec;
        ASSERT_EQ(toolbox::FSSpecFromPath(path.string(), spec), toolbox::noErr);
        AddItem(spec, kAddMode);
    }
}

std::vector<QString> EditorTest::rowNames() const {
    std::vector<QString> names;
    for (int i = 0; i < gTotalItem; ++i)
        names.push_back(gPref[i].name);
    return names;
}

toolbox::OSStatus Command(std::string_view code) {
    return toolbox::ProcessHICommand(gMainWindow, toolbox::FourCCFromString(code));
}

void ClickCommand(QWidget* window, std::string_view code) {
    const toolbox::MenuCommand command = toolbox::FourCCFromString(code);
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (toolbox::GetControlCommandID(b) == command) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no button with command " << code;
}

// A missing file and an empty one both give an empty string.
std::string ListFileBytes(const velquin::testing::TempHome& home, const std::string& name) {
    const auto path = home.preferences() / name;
    if (!std::filesystem::exists(path)) return {};
    return velquin::testing::readFile(path);
}

// Drops the alpha byte, so 0xFFD2E1F3 compares as 0xD2E1F3.
uint32_t Rgb(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

void WhenModalShows(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    // Kept on the heap, since this function returns before the timer first fires.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, action] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            // Stopped before the action, which may run an event loop of its own, where another
            // tick would start the action again.
            timer->stop();
            timer->deleteLater();
            action(modal);
            QPointer<QWidget> left(modal);
            QTimer::singleShot(10000, [left] {
                if (!left || !left->isVisible()) return;
                ADD_FAILURE()
                    << "the modal window was still showing ten seconds after the test's action";
                if (auto* dialog = qobject_cast<QDialog*>(left.data()))
                    dialog->reject();
                else
                    left->close();
            });
        } else if (++*tries > 2000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window showed up";
        }
    });
    timer->start();
}

void ChooseByTyping(QFileDialog* dialog, const QString& name) {
    auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameField, nullptr);
    nameField->setText(name);
    // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
}

QLabel* AlertLabel() {
    if (!gAlertWindow) return nullptr;
    return qobject_cast<QLabel*>(
        toolbox::GetControlByID(gAlertWindow, {toolbox::FourCC("ZQKO"), 100}));
}

QString AlertText() {
    QLabel* label = AlertLabel();
    return label ? label->text() : QString();
}

std::vector<std::string> SortedFolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // directory_iterator has no defined order, so the names are sorted for comparison.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace editor::testing
