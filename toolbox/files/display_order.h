#pragma once

// The order in which names are shown to the user: folder listings and the Applications folder
// sort alike.

#include <QCollator>

namespace toolbox {

// Case-insensitive, locale-aware collation in the user's language; the C locale (no language
// set) collates as English does, as file managers would, rather than by code point.
QCollator DisplayCollator();

} // namespace toolbox
