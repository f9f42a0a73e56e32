// The suite's own icons, drawn by the suite at 16, 32 and 48 pixels: the programs' icons, the
// file-type icons and the category (folder) icons of the workspace manager. A program takes them
// in-process (an image list for its controls, `suiteIconPixels` for a window icon); the build
// also writes them as PNG files into the desktop's icon theme folders (tool `suiteicons`, see
// platform/ui/desktop/), so the desktop shows the programs and the suite's files with them.
//
// Names: "program-draftwell", "program-foliant", "program-heraldo", "program-glyphkeep",
// "program-liaisor", "program-markstone"; "file-..." for file types and "folder-..." for categories
// (suiteIconNames lists them all).
#pragma once

#include "platform/ui/imagelist.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// Every icon name, programs first.
const std::vector<std::string>& suiteIconNames();
bool isSuiteIcon(const std::string& name);
// The icon of an engine icon resource number (file types: 102 is the default file, categories:
// 134 the default folder); "file-default" for a number without an icon of its own.
std::string suiteIconForResource(int id);

// The colour left around an icon's shape in the bitmaps below (none of the icons use it).
constexpr COLORREF kSuiteIconKey = RGB(255, 0, 255);

// A size x size bitmap of the icon on the key colour, 0 for an unknown name or a size other than
// 16, 32 or 48. The caller deletes it (DeleteObject).
HBITMAP drawSuiteIcon(const std::string& name, int size);
// The icon as 8-bit RGBA pixels, rows top to bottom, transparent around the shape; empty when
// the name or size is unknown.
std::vector<std::uint8_t> suiteIconPixels(const std::string& name, int size);
// An image list of the named icons in that order (ILC_MASK), 0 when a name or the size is unknown.
// The caller destroys it (ImageList_Destroy).
HIMAGELIST suiteImageList(const std::vector<std::string>& names, int size);

}  // namespace ui
