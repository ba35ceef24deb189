/*
 * Answers selector queries from a mutex-guarded table of overrides first, then from the one
 * built-in value.
 */
#include "toolbox/desktop/gestalt.h"

#include <map>
#include <mutex>

namespace toolbox {

namespace {
std::mutex gGestaltMutex;
// Takes no lock itself, so callers must hold gGestaltMutex while using the reference.
std::map<OSType, int32_t>& Overrides() {
    static std::map<OSType, int32_t> overrides;
    return overrides;
}
} // namespace

OSErr Gestalt(OSType selector, int32_t* response) {
    std::lock_guard lock(gGestaltMutex);
    if (auto it = Overrides().find(selector); it != Overrides().end()) {
        // A null response just asks whether the selector is known.
        if (response) *response = it->second;
        return noErr;
    }
    if (selector == gestaltSystemVersion) {
        if (response) *response = kGestaltReportedSystemVersion;
        return noErr;
    }
    // *response keeps its old value here.
    return gestaltUndefSelectorErr;
}

void SetGestaltValue(OSType selector, int32_t value) {
    std::lock_guard lock(gGestaltMutex);
    Overrides()[selector] = value;
}

void ResetGestalt() {
    std::lock_guard lock(gGestaltMutex);
    Overrides().clear();
}

} // namespace toolbox
