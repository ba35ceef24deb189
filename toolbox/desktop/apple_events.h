#pragma once
// Apple Event Manager: a small event model (class, ID, target, typed parameters) and AESend,
// which routes an event by its target:
//   - the Finder (signature 'MACS', or the Finder's process serial number) -> the Finder
//     stand-in in this process (toolbox/desktop/finder.h);
//   - Velquin Menu (signature 'ZQKJ', or the serial number of a process with that signature)
//     -> a D-Bus method call on the session bus (toolbox/desktop/menu_link.h);
//   - anything else -> procNotFound.
// Every event sent is shown first to the installed send observers, in order, so that tests
// and diagnostics can see exactly what the programs send.

#include "toolbox/desktop/processes.h"
#include "toolbox/files/aliases.h"
#include "toolbox/files/files.h"

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace toolbox {

using DescType = OSType;
using AEKeyword = OSType;
using AEEventClass = OSType;
using AEEventID = OSType;
using AEReturnID = int16_t;
using AETransactionID = int32_t;
using AESendMode = int32_t;
using AESendPriority = int16_t;

// Apple Event Manager results besides those in types.h.
inline constexpr OSErr errAECorruptData = -1702;
inline constexpr OSErr errAEWrongDataType = -1703;
inline constexpr OSErr errAEHandlerNotFound = -1717;
inline constexpr OSErr errAEIllegalIndex = -1719;
inline constexpr OSErr errAENoSuchObject = -1728;

// Descriptor types.
inline constexpr DescType typeNull = FourCC("null");
inline constexpr DescType typeWildCard = FourCC("****");
inline constexpr DescType typeFSS = FourCC("fss ");
inline constexpr DescType typeAlias = FourCC("alis");
inline constexpr DescType typeProcessSerialNumber = FourCC("psn ");
inline constexpr DescType typeApplSignature = FourCC("sign");
inline constexpr DescType typeKernelProcessID = FourCC("kpid");
inline constexpr DescType typeAEList = FourCC("list");
inline constexpr DescType typeChar = FourCC("TEXT");
inline constexpr DescType typeUTF8Text = FourCC("utf8");
inline constexpr DescType typeSInt16 = FourCC("shor");
inline constexpr DescType typeSInt32 = FourCC("long");
inline constexpr DescType typeBoolean = FourCC("bool");
inline constexpr DescType typeType = FourCC("type");

// Parameter keywords.
inline constexpr AEKeyword keyDirectObject = FourCC("----");
inline constexpr AEKeyword keyAEUsing = FourCC("usin");
inline constexpr AEKeyword keyErrorNumber = FourCC("errn");

// Event classes and IDs.
inline constexpr AEEventClass kCoreEventClass = FourCC("aevt");
inline constexpr AEEventID kAEOpenApplication = FourCC("oapp");
inline constexpr AEEventID kAEOpenDocuments = FourCC("odoc");
inline constexpr AEEventID kAEQuitApplication = FourCC("quit");
inline constexpr AEEventClass kAEMiscStandards = FourCC("misc");
inline constexpr AEEventID kAEMakeObjectsVisible = FourCC("mvis");
inline constexpr AEEventID kAEActivate = FourCC("actv");
inline constexpr AEEventClass kAEFinderSuite = FourCC("fndr");
inline constexpr AEEventID kAESync = FourCC("fupd");
inline constexpr AEEventClass typeWildCardClass = typeWildCard;

inline constexpr AEReturnID kAutoGenerateReturnID = -1;
inline constexpr AETransactionID kAnyTransactionID = 0;

// Send modes: one of the reply modes, optionally or-ed with the others.
inline constexpr AESendMode kAENoReply = 0x00000001;
inline constexpr AESendMode kAEQueueReply = 0x00000002;
inline constexpr AESendMode kAEWaitReply = 0x00000003;
inline constexpr AESendMode kAEReplyModeMask = 0x00000003;
inline constexpr AESendMode kAENeverInteract = 0x00000010;
inline constexpr AESendMode kAECanInteract = 0x00000020;
inline constexpr AESendMode kAEAlwaysInteract = 0x00000030;
inline constexpr AESendMode kAECanSwitchLayer = 0x00000040;
inline constexpr AESendMode kAEDontReconnect = 0x00000080;
inline constexpr AESendMode kAEWantReceipt = 0x00000200;
inline constexpr AESendMode kAEDontRecord = 0x00001000;
inline constexpr AESendMode kAEDontExecute = 0x00002000;

inline constexpr AESendPriority kAENormalPriority = 0;
inline constexpr AESendPriority kAEHighPriority = 1;

// Time-outs in ticks (1/60 s), or one of these.
inline constexpr int32_t kAEDefaultTimeout = -1;
inline constexpr int32_t kNoTimeOut = -2;

// Signatures the router knows.
inline constexpr OSType kFinderSignature = FourCC("MACS");
inline constexpr OSType kFinderProcessType = FourCC("FNDR");
inline constexpr OSType kVelquinMenuSignature = FourCC("ZQKJ");

// A typed value. A list (typeAEList) keeps its items in `items` and no data.
struct AEDesc {
    DescType descriptorType = typeNull;
    std::vector<uint8_t> data;
    std::vector<AEDesc> items;
    bool operator==(const AEDesc&) const = default;
};
using AEAddressDesc = AEDesc;
using AEDescList = AEDesc;

struct AppleEvent {
    AEEventClass eventClass = 0;
    AEEventID eventID = 0;
    AEAddressDesc target;
    AEReturnID returnID = 0;
    AETransactionID transactionID = kAnyTransactionID;
    // In the order they were put; a keyword appears at most once.
    std::vector<std::pair<AEKeyword, AEDesc>> parameters;

    bool isNull() const { return eventClass == 0 && eventID == 0; }
};

// ---- Descriptors ------------------------------------------------------------------------------

OSErr AECreateDesc(DescType type, const void* data, std::size_t size, AEDesc& result);
OSErr AECreateDesc(DescType type, std::span<const uint8_t> data, AEDesc& result);
OSErr AEDisposeDesc(AEDesc& desc); // empties it
OSErr AECreateList(AEDescList& list);
OSErr AECountItems(const AEDescList& list, int32_t& count);
OSErr AEPutDesc(AEDescList& list, int32_t index, const AEDesc& desc); // 0 = append
// The index-th item (1-based) coerced to desiredType (typeWildCard: as stored).
OSErr AEGetNthDesc(const AEDescList& list, int32_t index, DescType desiredType, AEKeyword& keyword,
                   AEDesc& result);
OSErr AEGetNthPtr(const AEDescList& list, int32_t index, DescType desiredType, AEKeyword& keyword,
                  DescType& actualType, void* buffer, std::size_t maximumSize,
                  std::size_t& actualSize);
// Coerces a descriptor: same type always; 'alis' -> 'fss ' by resolving the alias without
// user interaction; 'fss ' -> 'alis' by making an alias record; errAECoercionFail otherwise.
OSErr AECoerceDesc(const AEDesc& desc, DescType toType, AEDesc& result);

// The byte forms of the platform's records inside descriptors:
//   'fss ': volume (2 bytes), parent directory ID (4), name as a length byte and 255 bytes
//           (262 bytes in all; names on Linux may be up to 255 bytes long);
//   'psn ': high and low words (8 bytes); 'sign': the signature (4 bytes); all big-endian.
inline constexpr std::size_t kFSSpecDescSize = 262;
AEDesc AEDescFromFSSpec(const FSSpec& spec);
AEDesc AEDescFromAlias(const AliasHandle& alias);
AEDesc AEDescFromSignature(OSType signature);
AEDesc AEDescFromProcessSerialNumber(const ProcessSerialNumber& psn);
OSErr FSSpecFromAEDesc(const AEDesc& desc, FSSpec& spec); // coerces an 'alis'
OSErr SignatureFromAEDesc(const AEDesc& desc, OSType& signature);
OSErr ProcessSerialNumberFromAEDesc(const AEDesc& desc, ProcessSerialNumber& psn);

// ---- Events -----------------------------------------------------------------------------------

// A return ID of kAutoGenerateReturnID is replaced by a fresh one.
OSErr AECreateAppleEvent(AEEventClass eventClass, AEEventID eventID, const AEAddressDesc& target,
                         AEReturnID returnID, AETransactionID transactionID, AppleEvent& result);
// Puts (or replaces) a parameter.
OSErr AEPutParamDesc(AppleEvent& event, AEKeyword keyword, const AEDesc& desc);
OSErr AEPutParamPtr(AppleEvent& event, AEKeyword keyword, DescType type, const void* data,
                    std::size_t size);
// errAEDescNotFound when the event has no such parameter; errAECoercionFail when it cannot
// be had as desiredType.
OSErr AEGetParamDesc(const AppleEvent& event, AEKeyword keyword, DescType desiredType,
                     AEDesc& result);
OSErr AEGetParamPtr(const AppleEvent& event, AEKeyword keyword, DescType desiredType,
                    DescType& actualType, void* buffer, std::size_t maximumSize,
                    std::size_t& actualSize);
OSErr AECountParams(const AppleEvent& event, int32_t& count);
OSErr AEDisposeDesc(AppleEvent& event);

// Sends an event. With kAENoReply or kAEQueueReply the call does not wait for the receiver
// (reply may be null); with kAEWaitReply the receiver's result comes back in reply's 'errn'
// parameter when it is not noErr. Returns procNotFound when the target is not running or
// cannot receive events, errAENoSuchObject when the target is neither a signature nor a
// process serial number, errAEUnknownSendMode for a bad reply mode. Events the Finder
// receives are carried out before AESend returns; the send result does not tell whether the
// Finder managed (only a wait for the reply does).
OSErr AESend(const AppleEvent& event, AppleEvent* reply, AESendMode sendMode,
             AESendPriority priority, int32_t timeOutInTicks);

// ---- Observing what is sent -------------------------------------------------------------------

struct AESentEvent {
    AppleEvent event;
    AESendMode sendMode = 0;
    AESendPriority priority = 0;
    int32_t timeOutInTicks = 0;
};
// Called for every event AESend is given, before it is routed. Returning false keeps the event
// from being delivered (AESend then reports noErr). Observers belong to the installed desktop
// services (desktop_services.h): a set installed later has its own.
using AESendObserver = std::function<bool(const AESentEvent&)>;
using AEObserverToken = uint64_t;
AEObserverToken AEAddSendObserver(AESendObserver observer);
void AERemoveSendObserver(AEObserverToken token);

// ---- Receiving --------------------------------------------------------------------------------

using AEEventHandler = std::function<OSErr(const AppleEvent& event, AppleEvent& reply)>;
// Installs a handler for (class, ID); typeWildCard matches any class or ID. Replaces an
// earlier handler for the same pair.
OSErr AEInstallEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandler handler);
OSErr AERemoveEventHandler(AEEventClass eventClass, AEEventID eventID);
// Hands an event that reached this program to its handler: errAEEventNotHandled when none is
// installed, else the handler's result.
OSErr AEProcessAppleEvent(const AppleEvent& event, AppleEvent& reply);

} // namespace toolbox
