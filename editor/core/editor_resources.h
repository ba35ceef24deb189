#pragma once
// The editor's own resource file, "velquin-editor.rsrc": a resource fork kept as a file of its
// own, built with the editor and installed beside it. It holds the launcher templates 'ZQKL'
// 128-131.

#include "toolbox/files/resources.h"

#include <string>

namespace editor {

inline constexpr char kEditorResourceFileName[] = "velquin-editor.rsrc";

// Where the editor finds its resource file: the path set with SetEditorResourceFilePath when
// there is one; else the first that exists of "../share/velquin/velquin-editor.rsrc" from the
// program's folder (an installed editor, wherever its prefix), the build tree, and the data
// folder of the configured install prefix. Empty when none exists.
std::string EditorResourceFilePath();
// Makes the editor use this resource file (empty: look for it again); for tests and tools.
void SetEditorResourceFilePath(const std::string& path);

// Reads the editor's resource file. fnfErr when it cannot be found, mapReadErr when it is not a
// resource fork, another File Manager error when it cannot be read; fork is left untouched then.
[[nodiscard]] toolbox::OSErr ReadEditorResources(toolbox::ResourceFork& fork);

} // namespace editor
