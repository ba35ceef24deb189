/*
 * Checks the Apple event layer from single descriptors up to sending and handling. The first tests
 * build events and lists in memory and read them back with and without a change of type. The next
 * ones send events to the Finder and other targets while an AESendRecorder observes, and it
 * decides whether they are delivered at all. Handlers are tested by processing events directly,
 * and the last test lets an alias parameter find a file that was renamed after the event was made.
 */
#include "toolbox/desktop/apple_events.h"
#include "toolbox/desktop/menu_link.h"

#include "support/fake_desktop_services.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

using namespace toolbox;
using velquin::testing::AESendRecorder;
using velquin::testing::writeFile;

namespace {

// Asks for an automatic return ID, so the event that comes back carries a number of its own in
// place of kAutoGenerateReturnID. A failed creation is reported, but the test goes on with the
// event as it is.
AppleEvent makeEvent(AEEventClass cls, AEEventID id, const AEAddressDesc& target) {
    AppleEvent event;
    EXPECT_EQ(AECreateAppleEvent(cls, id, target, kAutoGenerateReturnID, kAnyTransactionID, event),
              noErr);
    return event;
}

} // namespace

TEST(AppleEvents, ParametersKeepTheirTypesAndBytes) {
    FSSpec spec;
    spec.vRefNum = -1;
    spec.parID = 0x01020304;
    // Longer than the classic 63 bytes. Made from a named string: GCC 12 sees a temporary's
    // short-string buffer behind the copy and warns of a read past it that cannot happen.
    const std::string longName = std::string(200, 'n') + "é";
    spec.name = Str255(longName);

    AppleEvent event =
        makeEvent(kCoreEventClass, kAEOpenDocuments, AEDescFromSignature(kFinderSignature));
    EXPECT_NE(event.returnID, kAutoGenerateReturnID);
    AEPutParamDesc(event, keyDirectObject, AEDescFromFSSpec(spec));
    // Goes in under the same key as the next call, with another type and size, so the replacement
    // has to change the type and length along with the bytes.
    AEPutParamPtr(event, keyAEUsing, typeFSS, AEDescFromFSSpec(spec).data.data(), kFSSpecDescSize);
    AEPutParamPtr(event, keyAEUsing, typeChar, "x", 1); // replaces, keeps its place

    // Three puts under two keys leave two parameters, in the order in which the keys were first
    // used.
    ASSERT_EQ(event.parameters.size(), 2u);
    EXPECT_EQ(event.parameters[0].first, keyDirectObject);
    EXPECT_EQ(event.parameters[1].first, keyAEUsing);

    // The 'fss ' bytes: big-endian volume and parent, then the length-prefixed name.
    const auto& bytes = event.parameters[0].second.data;
    ASSERT_EQ(bytes.size(), kFSSpecDescSize);
    // A volume of -1 is FF FF in two bytes, the parent follows in four, and the seventh byte is
    // the length of the name: 200 letters plus two bytes for "é" in UTF-8, which makes 202.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 7),
              (std::vector<uint8_t>{0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04, 202}));

    AEDesc got;
    ASSERT_EQ(AEGetParamDesc(event, keyDirectObject, typeFSS, got), noErr);
    FSSpec back;
    ASSERT_EQ(FSSpecFromAEDesc(got, back), noErr);
    EXPECT_EQ(back, spec);

    DescType actual = 0;
    char buffer[8] = {};
    std::size_t size = 0;
    // The wild card takes the data as they are and reports the true type, so typeChar comes back
    // with the one byte put in last, not the file specification it replaced.
    EXPECT_EQ(AEGetParamPtr(event, keyAEUsing, typeWildCard, actual, buffer, sizeof buffer, size),
              noErr);
    EXPECT_EQ(actual, typeChar);
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(buffer[0], 'x');
    // A parameter that is there but cannot become the wanted type gives another error than a
    // missing key, so callers can tell the two apart.
    EXPECT_EQ(AEGetParamDesc(event, keyAEUsing, typeFSS, got), errAECoercionFail);
    EXPECT_EQ(AEGetParamDesc(event, FourCC("nope"), typeWildCard, got), errAEDescNotFound);

    // Records that do not have the right length are refused, not read past their end.
    AEDesc shortSpec, shortPsn, longSign;
    AECreateDesc(typeFSS, "\1\2", 2, shortSpec);
    AECreateDesc(typeProcessSerialNumber, "\1\2\3", 3, shortPsn);
    AECreateDesc(typeApplSignature, "MACSX", 5, longSign);
    ProcessSerialNumber psn;
    OSType sign;
    EXPECT_EQ(FSSpecFromAEDesc(shortSpec, back), errAECorruptData);
    EXPECT_EQ(ProcessSerialNumberFromAEDesc(shortPsn, psn), errAECorruptData);
    EXPECT_EQ(SignatureFromAEDesc(longSign, sign), errAECorruptData);
}

// Positions count from 1. For putting, 0 and one past the end both append, and a position in use
// replaces its item; for getting, 0 and positions past the end are errors. After the puts below
// the list holds c and then b, and a is gone.
TEST(AppleEvents, ListsByIndex) {
    AEDescList list;
    AECreateList(list);
    AEDesc a, b, c;
    AECreateDesc(typeChar, "a", 1, a);
    AECreateDesc(typeChar, "b", 1, b);
    // The length is passed along because the first byte is zero, which would end the text at once
    // if it were measured as a C string.
    AECreateDesc(typeSInt16, "\0\3", 2, c);
    EXPECT_EQ(AEPutDesc(list, 0, a), noErr);
    EXPECT_EQ(AEPutDesc(list, 2, b), noErr); // one past the end appends
    EXPECT_EQ(AEPutDesc(list, 1, c), noErr); // replaces the first
    EXPECT_EQ(AEPutDesc(list, 5, a), errAEIllegalIndex);
    int32_t count = 0;
    ASSERT_EQ(AECountItems(list, count), noErr);
    EXPECT_EQ(count, 2);

    AEKeyword keyword;
    DescType type;
    char buffer[4] = {};
    std::size_t size = 0;
    EXPECT_EQ(AEGetNthPtr(list, 2, typeChar, keyword, type, buffer, sizeof buffer, size), noErr);
    EXPECT_EQ(std::string(buffer, size), "b");
    // The first item is now the two-byte number, and it is not turned into text, so asking for
    // typeChar fails although the position is good.
    EXPECT_EQ(AEGetNthPtr(list, 1, typeChar, keyword, type, buffer, sizeof buffer, size),
              errAECoercionFail);
    EXPECT_EQ(AEGetNthPtr(list, 0, typeWildCard, keyword, type, buffer, sizeof buffer, size),
              errAEIllegalIndex);
    EXPECT_EQ(AEGetNthPtr(list, 3, typeWildCard, keyword, type, buffer, sizeof buffer, size),
              errAEIllegalIndex);
    // The descriptor a is plain text and not a list, so counting its items is an error of type and
    // not a count of zero or one.
    EXPECT_EQ(AECountItems(a, count), errAEWrongDataType);
}

TEST(AppleEvents, ObserversSeeEveryEventInOrderWithItsSendOptions) {
    AESendRecorder recorder; // nothing is delivered
    // The argument allows delivery, whereas the first recorder withholds it. Both must see the
    // same three events regardless.
    AESendRecorder second(true);

    AppleEvent activate =
        makeEvent(kAEMiscStandards, kAEActivate, AEDescFromSignature(kFinderSignature));
    AppleEvent reveal =
        makeEvent(kAEMiscStandards, kAEMakeObjectsVisible, AEDescFromSignature(kFinderSignature));
    // The specification need not name a real file, since the events are held back and it is just
    // compared with what the recorder saw.
    FSSpec spec;
    spec.vRefNum = -1;
    spec.parID = 2;
    spec.name = Str255("x");
    AEPutParamDesc(reveal, keyDirectObject, AEDescFromFSSpec(spec));
    AppleEvent open =
        makeEvent(kCoreEventClass, kAEOpenDocuments, AEDescFromProcessSerialNumber(kFinderProcess));
    AEPutParamDesc(open, keyDirectObject, AEDescFromFSSpec(spec));

    EXPECT_EQ(AESend(activate, nullptr, kAENoReply, kAEHighPriority, kAEDefaultTimeout), noErr);
    EXPECT_EQ(AESend(reveal, nullptr, kAENoReply, kAEHighPriority, kAEDefaultTimeout), noErr);
    // The reply mode and the interaction flag are combined in one value, and the timeout of 600
    // ticks is ten seconds. Both differ from the earlier sends, so a recorder that kept defaults
    // in place of the real options would fail the checks on e[2].
    EXPECT_EQ(AESend(open, nullptr, kAENoReply | kAENeverInteract, kAEHighPriority, 600), noErr);

    ASSERT_EQ(recorder.events().size(), 3u);
    EXPECT_EQ(second.events().size(), 3u);
    const auto& e = recorder.events();
    EXPECT_EQ(e[0].event.eventID, kAEActivate);
    EXPECT_TRUE(e[0].event.parameters.empty());
    EXPECT_EQ(e[1].event.eventID, kAEMakeObjectsVisible);
    EXPECT_EQ(e[1].event.target, AEDescFromSignature(kFinderSignature));
    EXPECT_EQ(e[1].timeOutInTicks, kAEDefaultTimeout);
    EXPECT_EQ(e[2].event.eventClass, kCoreEventClass);
    EXPECT_EQ(e[2].event.target.descriptorType, typeProcessSerialNumber);
    EXPECT_EQ(e[2].sendMode, kAENoReply | kAENeverInteract);
    EXPECT_EQ(e[2].priority, kAEHighPriority);
    EXPECT_EQ(e[2].timeOutInTicks, 600);
    FSSpec sent;
    ASSERT_EQ(FSSpecFromAEDesc(e[2].event.parameters.at(0).second, sent), noErr);
    EXPECT_EQ(sent, spec);
}

TEST(AppleEvents, RoutingByTarget) {
    // Observed but delivered: where an event can go decides the result.
    AESendRecorder recorder(true);
    struct Case {
        const char* what;
        AEAddressDesc target;
        AESendMode mode;
        OSErr expected;
    };
    AEDesc garbage;
    // The four characters have the form of a signature, but the descriptor's type makes it text
    // and not an address, so the send is expected to fail.
    AECreateDesc(typeChar, "MACS", 4, garbage);
    const Case cases[] = {
        // The Finder accepts an activate at once.
        {"Finder by signature", AEDescFromSignature(kFinderSignature), kAENoReply, noErr},
        {"Finder by serial number", AEDescFromProcessSerialNumber(kFinderProcess), kAENoReply,
         noErr},
        // No such program; no such process.
        {"unknown signature", AEDescFromSignature(FourCC("ABCD")), kAENoReply, procNotFound},
        {"stale serial number", AEDescFromProcessSerialNumber({77, 0x7FFFFFF0}), kAENoReply,
         procNotFound},
        {"not an address", garbage, kAENoReply, errAENoSuchObject},
        {"no reply mode", AEDescFromSignature(kFinderSignature), kAENeverInteract,
         errAEUnknownSendMode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppleEvent event = makeEvent(kAEMiscStandards, kAEActivate, c.target);
        EXPECT_EQ(AESend(event, nullptr, c.mode, kAEHighPriority, kAEDefaultTimeout), c.expected);
    }
    // Six events are sent and five recorded. The three that fail for want of a target count too,
    // because observers see an event before its delivery is decided.
    EXPECT_EQ(recorder.events().size(), 5u); // a bad send mode never leaves AESend

    // With a wait for the reply the Finder's own result comes back.
    AppleEvent unknown =
        makeEvent(FourCC("core"), FourCC("delo"), AEDescFromSignature(kFinderSignature));
    AppleEvent reply;
    // The result noErr says that the event was sent and answered. Whether the Finder could handle
    // it is told by the error number in the reply.
    EXPECT_EQ(AESend(unknown, &reply, kAEWaitReply, kAENormalPriority, kAEDefaultTimeout), noErr);
    AEDesc errn;
    ASSERT_EQ(AEGetParamDesc(reply, keyErrorNumber, typeSInt16, errn), noErr);
    // The number is two bytes with the high one first, joined as an unsigned value and then cut to
    // a signed one: FF FF makes 65535, which becomes -1. Without the cast a negative error code
    // could not match.
    EXPECT_EQ(int16_t((errn.data.at(0) << 8) | errn.data.at(1)), errAEEventNotHandled);
}

// A handler for the exact class and ID goes before one with a wild card. The wild card stands for
// the IDs of its own class, so an event of class 'xxxx' finds no handler. What a handler returns
// becomes the result of AEProcessAppleEvent.
TEST(AppleEvents, HandlersByClassAndIDWithWildCards) {
    std::vector<std::string> seen;
    AEInstallEventHandler(kVelquinMenuEventClass, kChangeIconEventID,
                          [&](const AppleEvent&, AppleEvent&) {
                              seen.push_back("icns");
                              return noErr;
                          });
    AEInstallEventHandler(kVelquinMenuEventClass, typeWildCard,
                          [&](const AppleEvent&, AppleEvent&) {
                              seen.push_back("any");
                              return OSErr(-1);
                          });
    AppleEvent reply;
    const auto target = AEDescFromSignature(kVelquinMenuSignature);
    EXPECT_EQ(
        AEProcessAppleEvent(makeEvent(kVelquinMenuEventClass, kChangeIconEventID, target), reply),
        noErr);
    EXPECT_EQ(AEProcessAppleEvent(makeEvent(kVelquinMenuEventClass, FourCC("othr"), target), reply),
              -1);
    EXPECT_EQ(AEProcessAppleEvent(makeEvent(FourCC("xxxx"), kChangeIconEventID, target), reply),
              errAEEventNotHandled);
    // The third event reached neither handler, so it left no entry.
    EXPECT_EQ(seen, (std::vector<std::string>{"icns", "any"}));
    EXPECT_EQ(AERemoveEventHandler(kVelquinMenuEventClass, kChangeIconEventID), noErr);
    EXPECT_EQ(AERemoveEventHandler(kVelquinMenuEventClass, kChangeIconEventID),
              errAEHandlerNotFound);
    // With the exact handler removed, the same event now falls to the wild card, whose -1 comes
    // back.
    EXPECT_EQ(
        AEProcessAppleEvent(makeEvent(kVelquinMenuEventClass, kChangeIconEventID, target), reply),
        -1);
    // The handlers hold a reference to the local list seen, so none of them may stay installed
    // when the test returns, or a later event would write to a list that is gone.
    AERemoveEventHandler(kVelquinMenuEventClass, typeWildCard);
}

// A fixture under its own name is needed because GoogleTest wants the tests of one suite to share
// one fixture class, and the suite AppleEvents uses plain TEST without a home folder.
class AppleEventAliases : public velquin::testing::HomeTest {};

TEST_F(AppleEventAliases, AnAliasIsHadAsTheFileItNowNames) {
    auto path = writeFile(tempHome.home() / "doc.txt", "x");
    FSSpec spec;
    ASSERT_EQ(FSSpecFromPath(path.string(), spec), noErr);
    AppleEvent event = makeEvent(kAEFinderSuite, kAESync, AEDescFromSignature(kFinderSignature));
    AEDesc alias;
    // Coerced while the file still has its first name, so what the event carries is a record of
    // the file itself and not merely its path.
    ASSERT_EQ(AECoerceDesc(AEDescFromFSSpec(spec), typeAlias, alias), noErr);
    EXPECT_EQ(alias.descriptorType, typeAlias);
    AEPutParamDesc(event, keyDirectObject, alias);

    // Renamed after the event was made: the alias still finds it.
    std::filesystem::rename(path, tempHome.home() / "renamed.txt");
    AEDesc got;
    // The parameter is stored as an alias and asked for as a file specification, so this coercion
    // resolves it, and it does so now and not when the event was built.
    ASSERT_EQ(AEGetParamDesc(event, keyDirectObject, typeFSS, got), noErr);
    FSSpec target;
    ASSERT_EQ(FSSpecFromAEDesc(got, target), noErr);
    std::string targetPath;
    ASSERT_EQ(PathFromFSSpec(target, targetPath), noErr);
    EXPECT_EQ(targetPath, (tempHome.home() / "renamed.txt").string());
}
