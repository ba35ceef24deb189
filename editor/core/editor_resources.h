#pragma once
// The editor's own resource file, "velquin-editor.rsrc": a resource fork kept as a file of its
// own, built with the editor and installed beside it. It holds the launcher templates 'ZQKL'
// 128-131. The editor's icon families are drawn as SVG and bundled with the program.

#include "toolbox/desktop/icons.h"
#include "toolbox/files/resources.h"

#include <cstdint>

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

// The editor's icon family 'ZQKL' id, drawn at any size from its bundled drawing
// (":/icons/ZQKL_<id>.svg"); a null icon when there is none of that id.
toolbox::IconRef EditorFamilyIcon(int16_t id);

} // namespace editor
