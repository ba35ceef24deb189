/*
 * Turns a launcher's sidecar into a list of items and then into entries that can be shown or
 * opened. ReadLauncherList starts from a path and ParseLauncherSidecar from raw bytes; both hand
 * the parsed sidecar to ListFromSidecar, which takes the list and icon out of the resource fork.
 * Each stage that fails returns early with its own ListProblem and no items. ResolveLauncherList
 * is a separate, later step, so reading a list looks up no targets.
 */
#include "launcher/launcher_list.h"

#include "toolbox/files/resources.h"

namespace launcher {

LauncherList ListFromSidecar(const toolbox::AppleDouble& sidecar) {
    LauncherList out;
    if (sidecar.resourceFork.empty()) {
        out.problem = ListProblem::NoList;
        return out;
    }
    toolbox::ResourceFork fork;
    if (toolbox::ResourceFork::Parse(sidecar.resourceFork, fork) != toolbox::noErr) {
        out.problem = ListProblem::DamagedSidecar;
        return out;
    }
    const toolbox::ResourceFork::Resource* list = fork.Get(kListType, kListID);
    if (!list) {
        out.problem = ListProblem::NoList;
        return out;
    }
    common::ParsedItemList parsed = common::ParseItemList(list->data);
    // An empty resource is no list at all; two zero bytes are an empty one.
    if (parsed.damaged || list->data.size() < 2) {
        out.problem = ListProblem::DamagedList;
        return out;
    }
    out.items = std::move(parsed.items);
    // The icon is optional: without it the list still counts as good and icon stays empty.
    if (const auto* icon = fork.Get(toolbox::FourCC("icns"), toolbox::kCustomIconResource))
        out.icon = icon->data;
    return out;
}

LauncherList ParseLauncherSidecar(std::span<const uint8_t> sidecarBytes) {
    toolbox::AppleDouble sidecar;
    if (toolbox::AppleDouble::Parse(sidecarBytes, sidecar) != toolbox::noErr) {
        LauncherList out;
        out.problem = ListProblem::DamagedSidecar;
        return out;
    }
    return ListFromSidecar(sidecar);
}

LauncherList ReadLauncherList(const std::string& launcherPath) {
    toolbox::OSErr err = toolbox::noErr;
    std::optional<toolbox::AppleDouble> sidecar = toolbox::ReadSidecar(launcherPath, &err);
    if (sidecar) return ListFromSidecar(*sidecar);
    LauncherList out;
    // No sidecar and still noErr means there was none to read; paramErr is taken as damage, and
    // every other code as unreadable.
    out.problem = err == toolbox::noErr      ? ListProblem::NoSidecar
                  : err == toolbox::paramErr ? ListProblem::DamagedSidecar
                                             : ListProblem::Unreadable;
    return out;
}

std::vector<LauncherEntry> ResolveLauncherList(std::vector<common::ItemData>& items) {
    std::vector<LauncherEntry> entries;
    entries.reserve(items.size());
    for (common::ItemData& item : items) {
        LauncherEntry entry;
        entry.separator = item.isSeparator();
        if (!entry.separator) {
            toolbox::FSSpec target;
            bool wasChanged = false;
            // The path is asked for only after the item resolves, and both steps must succeed.
            entry.resolved = common::ResolveItem(item, target, wasChanged) == toolbox::noErr &&
                             toolbox::PathFromFSSpec(target, entry.path) == toolbox::noErr;
            if (!entry.resolved) entry.path.clear();
            toolbox::Str63 name;
            if (common::RecordedItemName(item, name) == toolbox::noErr)
                entry.recordedName = name.str();
        }
        // Separators and unresolved items get an entry too, so entry i belongs to item i.
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace launcher
