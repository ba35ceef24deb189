#pragma once
// The references the user-interface managers hand around: windows, controls and menus are
// Qt widgets, a command is a four-character code.

#include "toolbox/files/types.h"

#include <cstdint>

class QWidget;
class QMenu;
class QMenuBar;

namespace toolbox {

using WindowRef = QWidget*;
using ControlRef = QWidget*;
using MenuRef = QMenu*;
using MenuBarRef = QMenuBar*;
using MenuItemIndex = uint16_t;
using MenuCommand = uint32_t;

} // namespace toolbox
