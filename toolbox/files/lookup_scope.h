#pragma once
// What an open LookupScope remembers, for the File Manager's own units.

#include <string>
#include <sys/stat.h>
#include <unordered_set>

namespace toolbox::lookups {

// Whether a scope is open on this thread.
bool Open();

// A folder's identity as stat (following links) last found it at path during the scope.
bool RememberedFolder(const std::string& path, dev_t& dev, ino_t& ino);
void RememberFolder(const std::string& path, dev_t dev, ino_t ino);

// An object's lstat during the scope; err is 0 or the errno of the failed lstat.
bool RememberedStatus(const std::string& path, struct stat& st, int& err);
void RememberStatus(const std::string& path, const struct stat& st, int err);

// The names whose sidecars folder holds, when the scope has read the folder for them: after a
// few questions about the same folder it is read once (up to a bound on its size) and later
// questions are answered from that read. nullptr means: look at the sidecar itself.
const std::unordered_set<std::string>* SidecarNamesIn(const std::string& folder);

// Something changed through the File Manager: nothing remembered holds any more.
void Forget();

} // namespace toolbox::lookups
