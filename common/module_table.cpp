/*
 * Holds the fixed module table and finds its rows by number or by command. Number lookup indexes
 * the array directly, while command lookup scans both command slots of each row. The rows are
 * static, so returned pointers and spans stay valid and must not be freed.
 */
#include "common/module_table.h"

#include <algorithm>

using toolbox::FourCC;

namespace common {

namespace {

constexpr ModuleInfo kModules[] = {
    {1, "Velquin Setting", FourCC("APPL"), {FourCC("LMOD"), FourCC("LmOD")}},
    {2, "Open Web Setting", FourCC("ilht"), {FourCC("WMOD"), 0}},
    {3, "Open Folder Setting", FourCC("fldr"), {FourCC("FMOD"), FourCC("fmoD")}},
    {4, "Make Alias Setting", FourCC("fldr"), {FourCC("5MOD"), FourCC("BMOD")}},
    {5, "Move Items Setting", FourCC("fldr"), {FourCC("6MOD"), FourCC("DMOD")}},
    {6, "Open Document Setting", FourCC("docu"), {FourCC("4MOD"), 0}},
    {7, "Launcher Setting", FourCC("docu"), {FourCC("BUI1"), 0}},
    {8, "Velquin Menu Setting", FourCC("docu"), {FourCC("8MOD"), FourCC("9MOD")}},
    {9, "Browse Volumes Settings", FourCC("docu"), {FourCC("7MOD"), FourCC("7mOD")}},
};

// Checks the number of rows but not their order: ModuleByNumber(7) returns kModules[6], so each
// row must stand at its number minus one.
static_assert(std::size(kModules) == kLastModule);
static_assert(std::all_of(std::begin(kModules), std::end(kModules),
                          [](const ModuleInfo& m) { return m.fileName.size() <= 31; }));

} // namespace

std::span<const ModuleInfo> ModuleTable() {
    return kModules;
}

const ModuleInfo* ModuleByNumber(int16_t module) {
    if (module < kFirstModule || module > kLastModule) return nullptr;
    return &kModules[module - 1];
}

int16_t ModuleForCommand(toolbox::OSType command) {
    // Unused command slots hold 0, so without this test command 0 would match module 2.
    if (command == 0) return 0;
    for (const ModuleInfo& m : kModules) {
        if (std::find(m.commands.begin(), m.commands.end(), command) != m.commands.end())
            return m.number;
    }
    return 0;
}

int16_t ValidModuleOrDefault(int16_t module) {
    return ModuleByNumber(module) ? module : kDefaultModule;
}

} // namespace common
