#pragma once
// Writing a folder's ".hidden" file, the list of names that Linux file managers do not show
// (one name a line).

#include "toolbox/files/types.h"

#include <string>

namespace toolbox {

// Lists name in the .hidden file of folderPath (hidden true) or takes every line naming it
// out (false). The other lines stay as they were, byte for byte. The file is replaced
// atomically and keeps its permissions; it is made when a name is to be listed and there is
// none. bdNamErr for a name that cannot be a line (empty, or holding a newline); paramErr
// when .hidden is not a regular file of sensible size (it is then left alone).
[[nodiscard]] OSErr SetListedInHidden(const std::string& folderPath, const std::string& name,
                                      bool hidden);

} // namespace toolbox
