// Opening a design file for a window, up to the page it shows: the name completed with ".sch",
// an auto-save copy newer than the file offered in its place, the design opened through the
// open-design list, and the failures turned into an empty design so that the window always has
// something to show. The window (its binding, titles and reload) calls this and keeps what it
// returns; what it needs of the window and the user comes through `designOpenHost`
// (editor/commandframe/autosavecopy.h, shared with the symbol window's libraries).
#pragma once

#include <string>

#include "editor/commandframe/autosavecopy.h"

class hierPath;
class page;
class schematic;
class schematicListMgr;

constexpr int msgDesignInvalid = 2801;  // "Invalid format "
constexpr int msgDesignLibraryMissing = 1027;

// What the box at the opening of `design` says of its libraries that were not found or would not
// load (each named, what is wrong with it, and that the design opens without it); "" when every
// library loaded.
std::string librariesNotLoadedText(const schematic& design);

// What the window receives.
struct openedDesign {
    schematic* design = nullptr;  // one reference, the caller's to release
    page* pg = nullptr;           // the page shown (null when it could not be loaded)
    int pageNumber = 0;
    int untitled = 0;         // 1 when an untitled design stands in (cancelled or failed)
    int definitionShown = 0;  // 1 when the definition (2910) was handed out for an instance
};

// Opens `name` (".sch" added to a name without extension) for a window: as an instance of `root`
// named by `instancePath` when both are given. Page numbers below 1 or beyond the page count show
// page 1; a design without pages gets an empty first page. An auto-save question cancelled, or a
// design that cannot be read, gives an untitled design (2801 raises the viewer first); 1027 (a
// library missing) does not stop the opening; 2910 with the definition shows its text in the
// status bar and goes on with the definition. The result: 0, the failure that made the design
// untitled, or the page's load error. out.design always holds one reference.
int openDesignFile(schematicListMgr& list, designOpenHost& host, const std::string& name, schematic* root,
                   const char* instancePath, const hierPath* hier, int pageNumber, openedDesign& out);

// The name with ".sch" added when its file part has no extension.
std::string designFileName(const std::string& name);
