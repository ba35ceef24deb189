/*
 * Builds typed data descriptors and events, sends events to the Finder or the menu, and hands
 * received events to registered handlers. An event is created with its target and IDs, gets
 * parameters as keyed descriptors, and then goes to AESend, which asks the send observers before
 * it picks a route from the target address. AECoerceDesc underlies the typed reads of list items
 * and parameters, so the conversions it knows are the ones those readers offer. Receiving is
 * separate: AEProcessAppleEvent looks up a handler by event class and ID in a mutex-guarded table.
 * The observer list is kept in the desktop services set, not here.
 */
#include "toolbox/desktop/apple_events.h"

#include "toolbox/desktop/desktop_services.h"
#include "toolbox/desktop/finder.h"
#include "toolbox/desktop/menu_link.h"
#include "toolbox/files/byte_reader.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace toolbox {

namespace {

std::atomic<AEObserverToken> gNextToken{1};

// Guards gHandlers. It is held while the table is read or changed, but not while a handler runs.
std::mutex gHandlerMutex;
std::map<std::pair<AEEventClass, AEEventID>, AEEventHandler> gHandlers;

std::atomic<int> gNextReturnID{1};

// Where an event's target lives.
enum class Route { finder, menu, none, bad };

// Reduces both address forms to a route; a process serial number is first looked up to find its
// signature. Data that cannot be decoded, or another address type, gives bad, while a well-formed
// address with no known receiver gives none. AESend reports the two with different errors.
Route routeFor(const AEAddressDesc& target) {
    if (target.descriptorType == typeApplSignature) {
        OSType signature = 0;
        if (SignatureFromAEDesc(target, signature) != noErr) return Route::bad;
        if (signature == kFinderSignature) return Route::finder;
        if (signature == kVelquinMenuSignature) return Route::menu;
        return Route::none;
    }
    if (target.descriptorType == typeProcessSerialNumber) {
        ProcessSerialNumber psn;
        if (ProcessSerialNumberFromAEDesc(target, psn) != noErr) return Route::bad;
        ProcessInfoRec info;
        if (GetProcessInformation(psn, info) != noErr) return Route::none;
        // The signature alone is not enough here: a process with the Finder's signature but
        // another process type is not routed to the Finder.
        if (info.processSignature == kFinderSignature && info.processType == kFinderProcessType)
            return Route::finder;
        if (info.processSignature == kVelquinMenuSignature) return Route::menu;
        return Route::none;
    }
    return Route::bad;
}

} // namespace

// ---- Descriptors ------------------------------------------------------------------------------

OSErr AECreateDesc(DescType type, const void* data, std::size_t size, AEDesc& result) {
    // A null pointer is accepted when the size is zero, which gives a descriptor with a type and
    // no data.
    if (size > 0 && !data) return paramErr;
    result = AEDesc();
    result.descriptorType = type;
    auto p = static_cast<const uint8_t*>(data);
    if (size > 0) result.data.assign(p, p + size);
    return noErr;
}

// An empty span may have a null data pointer; the size of zero that goes with it lets it pass the
// check in the pointer overload.
OSErr AECreateDesc(DescType type, std::span<const uint8_t> data, AEDesc& result) {
    return AECreateDesc(type, data.data(), data.size(), result);
}

OSErr AEDisposeDesc(AEDesc& desc) {
    desc = AEDesc();
    return noErr;
}

OSErr AECreateList(AEDescList& list) {
    list = AEDesc();
    list.descriptorType = typeAEList;
    return noErr;
}

OSErr AECountItems(const AEDescList& list, int32_t& count) {
    count = 0;
    if (list.descriptorType != typeAEList) return errAEWrongDataType;
    count = int32_t(list.items.size());
    return noErr;
}

// Indexes count from 1. Index 0 and the index just past the end both append. With three items, 0
// or 4 appends, 2 replaces the second item, and 5 or -1 is an illegal index.
OSErr AEPutDesc(AEDescList& list, int32_t index, const AEDesc& desc) {
    if (list.descriptorType != typeAEList) return errAEWrongDataType;
    if (index == 0 || index == int32_t(list.items.size()) + 1) {
        list.items.push_back(desc);
        return noErr;
    }
    if (index < 1 || index > int32_t(list.items.size())) return errAEIllegalIndex;
    list.items[std::size_t(index - 1)] = desc;
    return noErr;
}

OSErr AEGetNthDesc(const AEDescList& list, int32_t index, DescType desiredType, AEKeyword& keyword,
                   AEDesc& result) {
    result = AEDesc();
    keyword = 0;
    if (list.descriptorType != typeAEList) return errAEWrongDataType;
    if (index < 1 || index > int32_t(list.items.size())) return errAEIllegalIndex;
    // List items are stored without keywords, so the wildcard is reported instead. It is set
    // before the coercion and stays set if that fails.
    keyword = typeWildCard;
    return AECoerceDesc(list.items[std::size_t(index - 1)], desiredType, result);
}

// A short buffer is not an error: the data is cut to fit, but actualSize still gives the full
// length. A 10-byte item read into 4 bytes copies 4 and reports 10, so callers must compare the
// two sizes to notice the cut. A null buffer just asks for type and size.
OSErr AEGetNthPtr(const AEDescList& list, int32_t index, DescType desiredType, AEKeyword& keyword,
                  DescType& actualType, void* buffer, std::size_t maximumSize,
                  std::size_t& actualSize) {
    actualSize = 0;
    actualType = typeNull;
    AEDesc item;
    OSErr err = AEGetNthDesc(list, index, desiredType, keyword, item);
    if (err != noErr) return err;
    actualType = item.descriptorType;
    actualSize = item.data.size();
    if (buffer && maximumSize > 0)
        std::copy_n(item.data.begin(), std::min(maximumSize, item.data.size()),
                    static_cast<uint8_t*>(buffer));
    return noErr;
}

// Apart from a plain copy for the same type or the wildcard, only alias to file spec and back are
// converted. On failure result is left as it was, which is why AEGetNthDesc and AEGetParamDesc
// clear it before they call.
OSErr AECoerceDesc(const AEDesc& desc, DescType toType, AEDesc& result) {
    if (toType == typeWildCard || toType == desc.descriptorType) {
        result = desc;
        return noErr;
    }
    if (desc.descriptorType == typeAlias && toType == typeFSS) {
        AliasHandle alias = desc.data;
        FSSpec target;
        bool wasChanged = false;
        OSErr err =
            ResolveAliasWithMountFlags(nullptr, alias, target, wasChanged, kResolveAliasFileNoUI);
        if (err != noErr) return err;
        result = AEDescFromFSSpec(target);
        return noErr;
    }
    if (desc.descriptorType == typeFSS && toType == typeAlias) {
        FSSpec spec;
        OSErr err = FSSpecFromAEDesc(desc, spec);
        if (err != noErr) return err;
        AliasHandle alias;
        err = NewAlias(nullptr, spec, alias);
        if (err != noErr) return err;
        result = AEDescFromAlias(alias);
        return noErr;
    }
    return errAECoercionFail;
}

AEDesc AEDescFromFSSpec(const FSSpec& spec) {
    AEDesc d;
    d.descriptorType = typeFSS;
    d.data.reserve(kFSSpecDescSize);
    ByteWriter(d.data).u16(uint16_t(spec.vRefNum)).u32(uint32_t(spec.parID));
    const uint8_t* raw = spec.name.raw();
    d.data.insert(d.data.end(), raw, raw + 1 + spec.name.size());
    // Pads with zeros after the volume, parent ID, length byte and name. FSSpecFromAEDesc refuses
    // any other total size, so the padding must stay. A 5-character name uses 2 + 4 + 1 + 5 = 12
    // bytes before it.
    d.data.resize(kFSSpecDescSize, 0);
    return d;
}

AEDesc AEDescFromAlias(const AliasHandle& alias) {
    AEDesc d;
    d.descriptorType = typeAlias;
    d.data = alias;
    return d;
}

AEDesc AEDescFromSignature(OSType signature) {
    AEDesc d;
    d.descriptorType = typeApplSignature;
    ByteWriter(d.data).u32(signature);
    return d;
}

// The high half goes first, 4 bytes each; ProcessSerialNumberFromAEDesc reads them in the same
// order and insists on 8 bytes.
AEDesc AEDescFromProcessSerialNumber(const ProcessSerialNumber& psn) {
    AEDesc d;
    d.descriptorType = typeProcessSerialNumber;
    ByteWriter(d.data).u32(psn.highLongOfPSN).u32(psn.lowLongOfPSN);
    return d;
}

// Takes an alias descriptor as well as a file spec, because it goes through AECoerceDesc; for an
// alias that means resolving it, and the resolving error is returned.
OSErr FSSpecFromAEDesc(const AEDesc& desc, FSSpec& spec) {
    spec = FSSpec();
    AEDesc fss;
    OSErr err = AECoerceDesc(desc, typeFSS, fss);
    if (err != noErr) return err;
    if (fss.data.size() != kFSSpecDescSize) return errAECorruptData;
    ByteReader in(fss.data);
    std::span<const uint8_t> name;
    // The whole fixed-width name field is read, padding included; its leading length byte tells
    // how much of it is the name.
    if (!in.s16(spec.vRefNum) || !in.s32(spec.parID) || !in.bytes(1 + Str255::capacity(), name))
        return errAECorruptData;
    spec.name = Str255::fromRaw(name.data());
    return noErr;
}

// Does no coercion: the type must match exactly and the data must be four bytes. The signature is
// 0 after a type or size error.
OSErr SignatureFromAEDesc(const AEDesc& desc, OSType& signature) {
    signature = 0;
    if (desc.descriptorType != typeApplSignature) return errAECoercionFail;
    ByteReader in(desc.data);
    if (in.size() != 4 || !in.u32(signature)) return errAECorruptData;
    return noErr;
}

OSErr ProcessSerialNumberFromAEDesc(const AEDesc& desc, ProcessSerialNumber& psn) {
    psn = kNoProcess;
    if (desc.descriptorType != typeProcessSerialNumber) return errAECoercionFail;
    ByteReader in(desc.data);
    if (in.size() != 8 || !in.u32(psn.highLongOfPSN) || !in.u32(psn.lowLongOfPSN))
        return errAECorruptData;
    return noErr;
}

// ---- Events -----------------------------------------------------------------------------------

OSErr AECreateAppleEvent(AEEventClass eventClass, AEEventID eventID, const AEAddressDesc& target,
                         AEReturnID returnID, AETransactionID transactionID, AppleEvent& result) {
    result = AppleEvent();
    result.eventClass = eventClass;
    result.eventID = eventID;
    // The address is not checked here; a bad one shows up only when AESend routes the event.
    result.target = target;
    if (returnID == kAutoGenerateReturnID) {
        int id = gNextReturnID.fetch_add(1);
        // Folds the running counter into a small positive range that repeats: 1 gives 2, 29999
        // gives 30000, and 30000 gives 1.
        returnID = AEReturnID(id % 30000 + 1);
    }
    result.returnID = returnID;
    result.transactionID = transactionID;
    return noErr;
}

// Replaces the value in place when the keyword is already there, so a keyword appears once and
// keeps its first position.
OSErr AEPutParamDesc(AppleEvent& event, AEKeyword keyword, const AEDesc& desc) {
    for (auto& [key, value] : event.parameters) {
        if (key == keyword) {
            value = desc;
            return noErr;
        }
    }
    event.parameters.emplace_back(keyword, desc);
    return noErr;
}

OSErr AEPutParamPtr(AppleEvent& event, AEKeyword keyword, DescType type, const void* data,
                    std::size_t size) {
    AEDesc desc;
    OSErr err = AECreateDesc(type, data, size, desc);
    if (err != noErr) return err;
    return AEPutParamDesc(event, keyword, desc);
}

// A missing keyword gives errAEDescNotFound, while a parameter that is there but cannot become the
// desired type gives the coercion's error.
OSErr AEGetParamDesc(const AppleEvent& event, AEKeyword keyword, DescType desiredType,
                     AEDesc& result) {
    result = AEDesc();
    for (const auto& [key, value] : event.parameters) {
        if (key == keyword) return AECoerceDesc(value, desiredType, result);
    }
    return errAEDescNotFound;
}

// Cuts data to the buffer and reports the full size, as AEGetNthPtr does.
OSErr AEGetParamPtr(const AppleEvent& event, AEKeyword keyword, DescType desiredType,
                    DescType& actualType, void* buffer, std::size_t maximumSize,
                    std::size_t& actualSize) {
    actualType = typeNull;
    actualSize = 0;
    AEDesc desc;
    OSErr err = AEGetParamDesc(event, keyword, desiredType, desc);
    if (err != noErr) return err;
    actualType = desc.descriptorType;
    actualSize = desc.data.size();
    if (buffer && maximumSize > 0)
        std::copy_n(desc.data.begin(), std::min(maximumSize, desc.data.size()),
                    static_cast<uint8_t*>(buffer));
    return noErr;
}

OSErr AECountParams(const AppleEvent& event, int32_t& count) {
    count = int32_t(event.parameters.size());
    return noErr;
}

OSErr AEDisposeDesc(AppleEvent& event) {
    event = AppleEvent();
    return noErr;
}

OSErr AESend(const AppleEvent& event, AppleEvent* reply, AESendMode sendMode,
             AESendPriority priority, int32_t timeOutInTicks) {
    if (reply) *reply = AppleEvent();
    const AESendMode replyMode = sendMode & kAEReplyModeMask;
    // A send mode without reply bits is refused before an observer sees the event.
    if (replyMode == 0) return errAEUnknownSendMode;

    // The observers of the set installed now; one may install another set while it runs.
    const std::shared_ptr<const DesktopServices> services = CurrentDesktopServices();
    if (!services->sendObservers.empty()) {
        AESentEvent sent{event, sendMode, priority, timeOutInTicks};
        bool deliver = true;
        for (const auto& [token, observer] : services->sendObservers)
            deliver = observer(sent) && deliver;
        // A refused event still returns noErr, so the sender cannot tell it from a delivered one.
        if (!deliver) return noErr;
    }
    // Tested after the observers, so they also see events that are not to be executed.
    if (sendMode & kAEDontExecute) return noErr;

    const bool wait = replyMode == kAEWaitReply;
    switch (routeFor(event.target)) {
    case Route::finder: {
        AppleEvent finderReply;
        OSErr err = FinderReceiveEvent(event, finderReply);
        if (wait) {
            if (reply) {
                *reply = finderReply;
                // The Finder's error travels inside the reply, since the send itself returns
                // noErr. A sender that does not wait, or passes no reply, gets no sign of it. The
                // number is stored as its 16-bit pattern: -1728 becomes 0xF940.
                if (err != noErr) {
                    std::vector<uint8_t> errorNumber;
                    ByteWriter(errorNumber).u16(uint16_t(err));
                    AEPutParamPtr(*reply, keyErrorNumber, typeSInt16, errorNumber.data(),
                                  errorNumber.size());
                }
            }
        }
        return noErr;
    }
    case Route::menu:
        // The reply is not passed on, so it stays empty on this route, and the link's own result
        // is returned.
        return MenuLinkSend(event, sendMode, timeOutInTicks);
    case Route::none:
        return procNotFound;
    case Route::bad:
        break;
    }
    return errAENoSuchObject;
}

// ---- Observers --------------------------------------------------------------------------------

AEObserverToken AEAddSendObserver(AESendObserver observer) {
    const AEObserverToken token = gNextToken++;
    // The observer is moved into the list, so this change can be applied only once.
    ChangeDesktopServices(
        [&](DesktopServices& s) { s.sendObservers.emplace_back(token, std::move(observer)); });
    return token;
}

// An unknown token removes nothing and is not reported.
void AERemoveSendObserver(AEObserverToken token) {
    ChangeDesktopServices([token](DesktopServices& s) {
        std::erase_if(s.sendObservers, [token](const auto& entry) { return entry.first == token; });
    });
}

// ---- Receiving --------------------------------------------------------------------------------

OSErr AEInstallEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandler handler) {
    // Empty handlers are kept out of the table because AEProcessAppleEvent takes an empty one to
    // mean that none was found.
    if (!handler) return paramErr;
    std::lock_guard lock(gHandlerMutex);
    // A second handler for the same pair replaces the first. Either half may be typeWildCard,
    // which the lookup treats as a match for any value.
    gHandlers[{eventClass, eventID}] = std::move(handler);
    return noErr;
}

OSErr AERemoveEventHandler(AEEventClass eventClass, AEEventID eventID) {
    std::lock_guard lock(gHandlerMutex);
    // Matches the exact pair only: removing a specific pair leaves a wildcard handler in place.
    return gHandlers.erase({eventClass, eventID}) ? noErr : errAEHandlerNotFound;
}

// The handler is copied under the lock and called after its release, so it can install or remove
// handlers itself without deadlocking on the mutex.
OSErr AEProcessAppleEvent(const AppleEvent& event, AppleEvent& reply) {
    AEEventHandler handler;
    {
        std::lock_guard lock(gHandlerMutex);
        // Most specific first: the exact pair, then any ID of the class, then the ID in any class,
        // then the catch-all. An event that matches both half-wildcard handlers goes to the one
        // registered for its class.
        const std::pair<AEEventClass, AEEventID> keys[] = {
            {event.eventClass, event.eventID},
            {event.eventClass, typeWildCard},
            {typeWildCard, event.eventID},
            {typeWildCard, typeWildCard},
        };
        for (const auto& key : keys) {
            auto it = gHandlers.find(key);
            if (it != gHandlers.end()) {
                handler = it->second;
                break;
            }
        }
    }
    reply = AppleEvent();
    if (!handler) return errAEEventNotHandled;
    return handler(event, reply);
}

} // namespace toolbox
