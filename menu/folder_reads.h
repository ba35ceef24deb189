#pragma once
// A long folder's listing read again only when the folder may have changed since.
//
// Pointing at a folder of 100,000 entries a second time would read and sort its names again,
// most of the time that pointing takes. The last few long listings are kept with what tells
// whether the folder changed since: the device, inode, modification and change times of the
// folder and of its .hidden file, the only things the listing (names, kinds, invisibility by
// name and by .hidden, sidecars present) depends on. Any change to a folder's entries sets its
// change time to the clock's time, which no program can set otherwise. The listing is kept
// only where those times can be trusted: local file systems stamped by this machine's own
// clock (ext2/3/4, XFS, Btrfs, tmpfs, F2FS; not network or foreign ones), and only when
// neither time had moved for a few seconds when it was read, so that a change within the
// same tick of the clock (a second on some file systems) cannot go unseen. What depends on
// other files (Finder information in sidecars, alias targets, desktop entry names, icons) is
// looked at again by the caller at every pointing. A listing that cannot be taken as it is
// (the folder changed, or its times cannot be trusted) still gives the order of the names it
// shares with the folder when it is read again.

#include "toolbox/files/files.h"

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace menu {

using FolderEntries = std::vector<toolbox::FolderEntry>;

// The folder's entries as ListFolder gives them, from the kept listing when the folder has
// not changed since it was read.
toolbox::OSErr ReadFolderEntries(const std::string& path, int16_t vRefNum, int32_t dirID,
                                 std::shared_ptr<const FolderEntries>& entries);

// Listings this long or longer are kept.
inline constexpr std::size_t kKeptListingLength = 2000;
// How long a folder must have been left alone before its listing is kept, in seconds.
inline constexpr int kSettledSeconds = 2;

// The clock the settling is measured with (CLOCK_REALTIME; tests set one of their own, an
// empty one gives the real clock back).
void SetListingClock(std::function<timespec()> clock);
// How many times a folder was read rather than taken from a kept listing (tests).
int FolderReadCount();
// Forgets the kept listings (tests).
void ForgetKeptListings();

} // namespace menu
