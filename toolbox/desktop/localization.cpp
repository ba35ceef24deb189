#include "toolbox/desktop/localization.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <string>

namespace toolbox {

namespace {

std::unique_ptr<QTranslator> gTranslator;
QString gInstalledLanguage;

QString TranslationPath(const QString& language) {
    return QStringLiteral(":/translations/velquin_%1.qm").arg(language);
}

// "de_DE" -> "de_DE", then "de"; the first existing table wins.
QString FindTable(const QString& language) {
    QString name = language;
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    while (!name.isEmpty()) {
        if (QFile::exists(TranslationPath(name))) return name;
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

    if (gTranslator) {
        if (QCoreApplication::instance()) QCoreApplication::removeTranslator(gTranslator.get());
        gTranslator.reset();
        gInstalledLanguage.clear();
    }
    if (found.isEmpty()) return false;

    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(TranslationPath(found))) return false;
    if (QCoreApplication::instance()) QCoreApplication::installTranslator(translator.get());
    gTranslator = std::move(translator);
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
    if (!QCoreApplication::instance() && gTranslator) {
        QString text = gTranslator->translate(kLocalizationContext, source.c_str());
        if (!text.isNull()) return text;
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
