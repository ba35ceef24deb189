// Feeds arbitrary bytes to a launcher's reading of its own list, as its sidecar: the reading
// must end in the list or a defined problem, and every item read must give up its recorded name
// or an error, never a crash.

#include "launcher/launcher_list.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const launcher::LauncherList list = launcher::ParseLauncherSidecar({data, size});
    if (list.problem != launcher::ListProblem::None && !list.items.empty()) std::abort();
    for (const common::ItemData& item : list.items) {
        toolbox::Str63 name;
        (void)common::RecordedItemName(item, name);
    }
    // What was read stores back to the same list.
    std::vector<uint8_t> stored;
    if (list.problem == launcher::ListProblem::None) {
        if (!common::SerializeItemList(list.items, stored)) std::abort();
        const common::ParsedItemList again = common::ParseItemList(stored);
        if (again.damaged || again.items != list.items) std::abort();
    }
    return 0;
}
