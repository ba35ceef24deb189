// Feeds arbitrary bytes to the readers of the general preferences ("Velquin Keys", as the
// editor and as the menu read them) and of the browse settings. Whatever the bytes, the
// values read must write back and read again to themselves.

#include "common/general_prefs.h"
#include "common/settings_records.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);

    const common::KeyRecord key = common::ParseKeyRecord(bytes);
    const auto keyBytes = common::SerializeKeyRecord(key);
    if (!(common::ParseKeyRecord(keyBytes) == key)) std::abort();
    (void)common::ParseMenuKeyRec(bytes);

    common::CustomPref custom{};
    common::ExtendPref extend;
    common::SetBrowseDefaults(custom, extend);
    common::ApplyBrowseSettings(bytes, custom, extend);
    const auto browse = common::SerializeBrowseSettings(custom, extend);
    common::CustomPref custom2{};
    common::ExtendPref extend2;
    common::SetBrowseDefaults(custom2, extend2);
    common::ApplyBrowseSettings(browse, custom2, extend2);
    if (custom2 != custom || !(extend2 == extend)) std::abort();
    return 0;
}
