#include "toolbox/desktop/localization.h"

#include "toolbox/desktop/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <string>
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

    for (const QString& path : TranslationPaths(found)) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(path)) {
            qCWarning(lcDesktop) << "the translation table" << path << "does not load";
            continue;
        }
        if (QCoreApplication::instance()) QCoreApplication::installTranslator(translator.get());
        gTranslators.push_back(std::move(translator));
    }
    if (gTranslators.empty()) return false;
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

} // namespace toolbox
