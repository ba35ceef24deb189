#pragma once
// The nine modules: each is one item list file in the Preferences folder, with the system icon
// type shown for its items whose target cannot be found and the commands that select it.

#include "toolbox/files/types.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace common {

inline constexpr int16_t kFirstModule = 1;
inline constexpr int16_t kLastModule = 9;
inline constexpr int16_t kDefaultModule = 1;

struct ModuleInfo {
    int16_t number = 0;
    std::string_view fileName;       // the item list file; at most 31 bytes
    toolbox::OSType genericIcon = 0; // system icon type (creator 'macs') for unresolved items
    std::array<toolbox::OSType, 2> commands{}; // commands that select it; 0 = unused slot
};

// All nine modules in order 1..9.
std::span<const ModuleInfo> ModuleTable();
// The module with that number, or nullptr outside 1..9.
const ModuleInfo* ModuleByNumber(int16_t module);
// The module a command selects, or 0 when the command selects none.
int16_t ModuleForCommand(toolbox::OSType command);
// A stored module number made usable: values outside 1..9 give module 1.
int16_t ValidModuleOrDefault(int16_t module);
// The module whose item list file is the export source (its export entry is enabled).
inline constexpr int16_t kLauncherModule = 7;

} // namespace common
