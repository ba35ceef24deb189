/*
 * Locates the editor's resource file, reads it whole and hands the bytes to ResourceFork::Parse;
 * icons come separately, from drawings in the Qt resources. ReadEditorResources asks for the path
 * on each call, so a path set beforehand applies from the next read on.
 */
#include "editor/core/editor_resources.h"

#include "toolbox/files/files.h"

#include <QCoreApplication>
#include <QFile>
#include <QIcon>

#include <filesystem>

namespace editor {

namespace {

std::string gChosenPath;

// A resource file larger than this is not one of ours.
constexpr qint64 kMaxResourceFileSize = 64 << 20;

bool IsFile(const std::string& path) {
    // The error_code overload makes a failed lookup count as "no file" instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

} // namespace

std::string EditorResourceFilePath() {
    // A chosen path is returned unchecked: if it does not exist, the read fails rather than
    // falling back to the places below.
    if (!gChosenPath.empty()) return gChosenPath;
    std::vector<std::string> candidates;
    // applicationDirPath() needs an application object; without one this place is skipped.
    if (QCoreApplication::instance())
        candidates.push_back(QCoreApplication::applicationDirPath().toStdString() +
                             "/../share/velquin/" + kEditorResourceFileName);
#ifdef VELQUIN_BUILD_RESOURCE_DIR
    candidates.push_back(std::string(VELQUIN_BUILD_RESOURCE_DIR) + "/" + kEditorResourceFileName);
#endif
#ifdef VELQUIN_INSTALLED_DATA_DIR
    candidates.push_back(std::string(VELQUIN_INSTALLED_DATA_DIR) + "/" + kEditorResourceFileName);
#endif
    for (const std::string& path : candidates)
        if (IsFile(path)) return toolbox::NormalizePath(path);
    return {};
}

void SetEditorResourceFilePath(const std::string& path) {
    gChosenPath = path;
}

toolbox::OSErr ReadEditorResources(toolbox::ResourceFork& fork) {
    const std::string path = EditorResourceFilePath();
    if (path.empty()) return toolbox::fnfErr;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return file.error() == QFileDevice::PermissionsError ? toolbox::permErr : toolbox::fnfErr;
    // Tested before readAll so that an oversized file is not loaded; exactly 67,108,864 bytes
    // still passes.
    if (file.size() > kMaxResourceFileSize) return toolbox::mapReadErr;
    const QByteArray bytes = file.readAll();
    // A short read must not reach the parser as if it were the whole file.
    if (bytes.size() != file.size()) return toolbox::ioErr;
    return toolbox::ResourceFork::Parse(
        std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), fork);
}

toolbox::IconRef EditorFamilyIcon(int16_t id) {
    const QString path = QStringLiteral(":/icons/ZQKL_%1.svg").arg(id);
    // A QIcon made from a missing file need not be null, so existence is tested first.
    if (!QFile::exists(path)) return {};
    return toolbox::IconRef(QIcon(path));
}

} // namespace editor
