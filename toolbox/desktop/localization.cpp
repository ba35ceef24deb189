#include "toolbox/desktop/localization.h"

#include "toolbox/desktop/logging.h"
#include "toolbox/files/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <dirent.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace toolbox {

namespace {

std::vector<std::unique_ptr<QTranslator>> gTranslators;
QString gInstalledLanguage;

// Every table for language: "velquin_<lang>.qm" holds the keys, further tables
// ("<area>_<lang>.qm") the texts of one area of the programs each.
QStringList TranslationPaths(const QString& language) {
    QStringList paths;
    const QString suffix = QLatin1Char('_') + language + QStringLiteral(".qm");
    QDirIterator it(QStringLiteral(":/translations"), {QLatin1Char('*') + suffix}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        // Table names hold no "_": "velquin_de_AT.qm" is a table of "de_AT", never of "AT".

        const QString stem = it.fileName().chopped(suffix.size());
        if (!stem.isEmpty() && !stem.contains(QLatin1Char('_'))) paths << path;
    }
    paths.sort();
    return paths;
}

// "de_DE" -> "de_DE", then "de"; the first language with a table wins.
QString FindTable(const QString& language) {
    QString name = language;
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    while (!name.isEmpty()) {
        if (!TranslationPaths(name).isEmpty()) return name;
        int cut = name.lastIndexOf(QLatin1Char('_'));
        if (cut < 0) break;
        name.truncate(cut);
    }
    return {};
}

} // namespace

bool InstallLocalization(const QString& language) {
    QString found;
    if (!language.isEmpty()) {
        found = FindTable(language);
    } else {
        for (const QString& ui : QLocale().uiLanguages()) {
            found = FindTable(ui);
            if (!found.isEmpty()) break;
        }
        if (found.isEmpty()) found = FindTable(QStringLiteral("en"));
    }

    for (auto& translator : gTranslators) {
        if (QCoreApplication::instance()) QCoreApplication::removeTranslator(translator.get());
    }
    gTranslators.clear();
    gInstalledLanguage.clear();
    if (found.isEmpty()) return false;

    // Qt's own texts (the file dialogs' labels and buttons, the line edits' context menus) in
    // the same language, from the system's Qt translations where they are installed. Installed
    // first, so that our tables, searched first, win wherever both have a text.
    auto qtTexts = std::make_unique<QTranslator>();
    if (qtTexts->load(QStringLiteral("qtbase_") + found,
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        if (QCoreApplication::instance()) QCoreApplication::installTranslator(qtTexts.get());
        gTranslators.push_back(std::move(qtTexts));
    }
    bool ours = false;
    for (const QString& path : TranslationPaths(found)) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(path)) {
            qCWarning(lcDesktop) << "the translation table" << path << "does not load";
            continue;
        }
        if (QCoreApplication::instance()) QCoreApplication::installTranslator(translator.get());
        gTranslators.push_back(std::move(translator));
        ours = true;
    }
    if (!ours) return false;
    gInstalledLanguage = found;
    return true;
}

QString InstalledLocalization() {
    return gInstalledLanguage;
}

QString CopyLocalizedString(std::string_view key) {
    std::string source(key); // translate() wants a NUL-terminated source text
    // With no application, or no table installed, translate() gives the key back; use the
    // translator directly in the first case so lookups work before QApplication exists.
    if (!QCoreApplication::instance()) {
        for (const auto& translator : gTranslators) {
            QString text = translator->translate(kLocalizationContext, source.c_str());
            if (!text.isNull()) return text;
        }
        return QString::fromUtf8(source);
    }
    return QCoreApplication::translate(kLocalizationContext, source.c_str());
}

Str255 GetLocalizedString(std::string_view key) {
    QByteArray utf8 = CopyLocalizedString(key).toUtf8();
    return Str255(std::string_view(utf8.constData(), size_t(utf8.size())));
}

bool GetLocalizedString(std::string_view key, std::size_t bufferBytes, Str255& out) {
    out = Str255();
    if (bufferBytes > 256) bufferBytes = 256;
    if (bufferBytes == 0) return false;
    QByteArray utf8 = CopyLocalizedString(key).toUtf8();
    if (std::size_t(utf8.size()) > bufferBytes - 1) return false;
    out.assign(std::string_view(utf8.constData(), size_t(utf8.size())));
    return true;
}

namespace {

// The length of the valid UTF-8 sequence at the start of b (no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0.
std::size_t ValidSequenceLength(std::string_view b) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
    const unsigned char c = at(0);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (b.size() < n || at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    return n;
}

} // namespace

QString DisplayTextFromBytes(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(qsizetype(bytes.size()));
    std::size_t start = 0; // of the run of valid text not yet added
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t n = ValidSequenceLength(bytes.substr(i));
        if (n > 0) {
            i += n;
            continue;
        }
        out += QString::fromUtf8(bytes.data() + start, qsizetype(i - start));
        const auto c = static_cast<unsigned char>(bytes[i]);
        out += QLatin1String("\\x");
        out += QLatin1Char(kHex[c >> 4]);
        out += QLatin1Char(kHex[c & 15]);
        start = ++i;
    }
    out += QString::fromUtf8(bytes.data() + start, qsizetype(bytes.size() - start));
    return out;
}

std::optional<std::string> PathBytesFromQtPath(const QString& path) {
    if (!path.startsWith(QLatin1Char('/'))) return std::nullopt;
    std::string bytes;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const std::string folder = bytes.empty() ? std::string("/") : bytes;
        const QByteArray encoded = QFile::encodeName(part);
        std::string candidate = JoinPath(folder, std::string_view(encoded.data(), encoded.size()));
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) != 0) {
            // Not there as encoded: the one entry of the folder that Qt shows as this name.
            candidate.clear();
            DIR* dir = ::opendir(folder.c_str());
            if (!dir) return std::nullopt;
            int matches = 0;
            while (dirent* e = ::readdir(dir)) {
                if (QFile::decodeName(e->d_name) != part) continue;
                candidate = JoinPath(folder, e->d_name);
                ++matches;
            }
            ::closedir(dir);
            if (matches != 1) return std::nullopt;
        }
        bytes = std::move(candidate);
    }
    return bytes.empty() ? std::string("/") : bytes;
}

} // namespace toolbox
