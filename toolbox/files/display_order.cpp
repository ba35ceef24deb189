/*
 * Builds a new collator on each call, settling the locale first and then the comparison options.
 */
#include "toolbox/files/display_order.h"

#include <QLocale>

namespace toolbox {

QCollator DisplayCollator() {
    QLocale locale;
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator{locale};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare one by one, so "a10" sorts before "a2".
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    return collator;
}

} // namespace toolbox
