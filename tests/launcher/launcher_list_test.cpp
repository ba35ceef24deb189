// Reading a launcher's list from its sidecar: what a good sidecar gives, and a defined problem
// for every kind of damage.

#include "launcher/launcher_list.h"

#include "support/temp_home.h"
#include "toolbox/files/aliases.h"
#include "toolbox/files/resources.h"

#include <gtest/gtest.h>

#include <filesystem>

using launcher::ListProblem;
namespace fs = std::filesystem;

namespace {

// Builds launcher sidecars in memory, whole or damaged, and checks what the parser makes of them,
// then resolves a list of aliases against real files. The builder puts the resources in a fork and
// wraps that in an AppleDouble. Its list argument has two kinds of nothing: no value leaves the
// list resource out, while an empty vector adds one of zero bytes, and the parser must report
// these differently. The table of cases feeds one looping test; the file-based test goes through
// the disk instead.
std::vector<uint8_t> SidecarWith(std::optional<std::vector<uint8_t>> list,
                                 std::vector<uint8_t> icon = {}) {
    toolbox::ResourceFork fork;
    bool added = fork.Add(toolbox::FourCC("carb"), 0, std::nullopt, {0}) == toolbox::noErr;
    if (!icon.empty())
        added &= fork.Add(toolbox::FourCC("icns"), -16455, std::nullopt, icon) == toolbox::noErr;
    if (list)
        added &= fork.Add(toolbox::FourCC("zqkl"), 128, std::nullopt, *list) == toolbox::noErr;
    // An expectation rather than an assertion, because gtest's fatal assertions cannot be used in
    // a function that returns a value.
    EXPECT_TRUE(added);
    toolbox::AppleDouble ad;
    ad.setFileType(toolbox::FourCC("APPL"));
    ad.resourceFork = fork.Serialize();
    return ad.Serialize();
}

struct SidecarCase {
    const char* name;
    std::vector<uint8_t> bytes;
    ListProblem problem;
    // The number of items expected; damaged lists must give 0, so no partly read items are left
    // behind.
    size_t items;
};

std::vector<SidecarCase> SidecarCases() {
    // Big-endian: a 16-bit count of 2, then for each item a 32-bit length and that many alias
    // bytes. Length 0 is a separator; length 3 is followed by "abc".
    const std::vector<uint8_t> twoItems = {0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 'a', 'b', 'c'};
    std::vector<uint8_t> cutFork = SidecarWith(twoItems);
    // Cuts the end off a good sidecar, so what its header promises is no longer all there.
    cutFork.resize(cutFork.size() - 40);
    toolbox::AppleDouble noFork;
    toolbox::AppleDouble garbageFork;
    // Long enough to hold a resource fork header, but each offset in it reads as 0xEEEEEEEE, far
    // beyond the 300 bytes.
    garbageFork.resourceFork = std::vector<uint8_t>(300, 0xEE);
    // The list cases differ by a few bytes. {0, 0} is a valid count of zero, while no bytes at all
    // lack even the count. A length of 9 with one byte left runs past the end. The 0xFF runs read
    // as -1 when signed, as a count in one row and a length in the other; taken as unsigned they
    // would be huge.
    return {
        {"separator and alias", SidecarWith(twoItems), ListProblem::None, 2},
        {"empty list", SidecarWith(std::vector<uint8_t>{0, 0}), ListProblem::None, 0},
        {"not a sidecar", {'h', 'e', 'l', 'l', 'o'}, ListProblem::DamagedSidecar, 0},
        {"empty bytes", {}, ListProblem::DamagedSidecar, 0},
        {"sidecar cut short", cutFork, ListProblem::DamagedSidecar, 0},
        {"garbage resource fork", garbageFork.Serialize(), ListProblem::DamagedSidecar, 0},
        {"no resource fork", noFork.Serialize(), ListProblem::NoList, 0},
        {"no list resource", SidecarWith(std::nullopt), ListProblem::NoList, 0},
        {"empty list resource", SidecarWith(std::vector<uint8_t>{}), ListProblem::DamagedList, 0},
        {"record past the end", SidecarWith(std::vector<uint8_t>{0, 1, 0, 0, 0, 9, 'x'}),
         ListProblem::DamagedList, 0},
        {"negative count", SidecarWith(std::vector<uint8_t>{0xFF, 0xFF}), ListProblem::DamagedList,
         0},
        {"negative length", SidecarWith(std::vector<uint8_t>{0, 1, 0xFF, 0xFF, 0xFF, 0xFF}),
         ListProblem::DamagedList, 0},
    };
}

TEST(LauncherList, SidecarsGiveTheListOrADefinedProblem) {
    for (const SidecarCase& c : SidecarCases()) {
        // Puts the row's name in the failure message, since all rows share the same two
        // expectations.
        SCOPED_TRACE(c.name);
        const launcher::LauncherList list = launcher::ParseLauncherSidecar(c.bytes);
        EXPECT_EQ(list.problem, c.problem);
        EXPECT_EQ(list.items.size(), c.items);
    }
}

TEST(LauncherList, TheItemsAndIconAreThoseStored) {
    const auto list = launcher::ParseLauncherSidecar(
        SidecarWith(std::vector<uint8_t>{0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 'a', 'b', 'c'}, {'i', 'c'}));
    // Must stop the test on failure, as the lines below index both items.
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_TRUE(list.items[0].isSeparator());
    EXPECT_EQ(list.items[1].alias, (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(list.icon, (std::vector<uint8_t>{'i', 'c'}));
}

class LauncherFiles : public velquin::testing::HomeTest {};

TEST_F(LauncherFiles, AMissingSidecarAndResolvedItems) {
    const fs::path launcherPath = velquin::testing::writeFile(tempHome.home() / "Launcher", "ELF");
    // The launcher file itself exists here, so the problem reported is about the sidecar alone.
    EXPECT_EQ(launcher::ReadLauncherList(launcherPath.string()).problem, ListProblem::NoSidecar);

    // Items: a separator, a file that exists, one that is gone.
    const fs::path kept = velquin::testing::writeFile(tempHome.home() / "notes.txt", "n");
    const fs::path gone = velquin::testing::writeFile(tempHome.home() / "gone.txt", "g");
    // Item 0 keeps its empty alias, which is what makes it a separator; the loop fills only 1 and
    // 2.
    std::vector<common::ItemData> items(3);
    for (auto [index, path] : {std::pair{1, kept}, std::pair{2, gone}}) {
        toolbox::FSSpec spec;
        ASSERT_EQ(toolbox::FSSpecFromPath(path.string(), spec), toolbox::noErr);
        ASSERT_EQ(toolbox::NewAlias(nullptr, spec, items[size_t(index)].alias), toolbox::noErr);
    }
    // Removed after its alias was made and before resolving, so the alias describes a file that no
    // longer exists.
    fs::remove(gone);
    const auto entries = launcher::ResolveLauncherList(items);
    // An item that cannot be resolved keeps its place in the result, so entries line up with items
    // by index.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].separator);
    EXPECT_TRUE(entries[1].resolved);
    EXPECT_EQ(entries[1].path, kept.string());
    EXPECT_FALSE(entries[2].resolved);
    // The name can only come from the alias, the one thing stored for this item.
    EXPECT_EQ(entries[2].recordedName, "gone.txt");
}

} // namespace
