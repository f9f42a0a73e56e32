/*
 * Resolves a file name to a design and a loaded page, substituting an empty design when that
 * cannot be done. The name is completed first, because both the open-design list and the auto-save
 * check work on the completed path. The auto-save questions come before the list opens the file,
 * and library complaints are shown before the page is loaded. Every early exit goes through one
 * fallback, after any design already obtained has been released, so the caller has a single
 * reference to give back.
 */
#include "editor/designview/designopen.h"
#include "editor/commandframe/designmessages.h"

#include <cstdio>

#include "editor/document/schematiclist.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/zfile.h"
#include "platform/base/atomicfile.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

namespace {

std::string textOf(int id) {
    // Zero-filled, so the result is an empty string if nothing is loaded into it.
    char buffer[1024] = {};
    loadResString(static_cast<unsigned>(id), buffer, sizeof buffer);
    return buffer;
}

}  // namespace

std::string librariesNotLoadedText(const schematic& design) {
    std::string text;
    for (const std::string& name : design.missingLibraries)
        text += "Library not found: " + name + " (named by " + design.filePath() + ").\n";
    if (!design.libraryFailure.empty()) text += design.libraryFailure + "\n";
    // Empty means nothing to report; the closing reassurance is added only after a real complaint,
    // since openDesignFile shows a box for any non-empty text.
    if (text.empty()) return text;
    return text +
           "The design is not damaged: it opens without this library, and the parts whose symbols it holds cannot "
           "be shown as they are until it is there.";
}

std::string designFileName(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    // A dot counts only after the last slash: "a.b/c" becomes "a.b/c.sch", while "a/c.x" stays. An
    // empty name stays empty, which openDesignFile relies on to choose an untitled design.
    if (name.empty() || (dot != std::string::npos && (slash == std::string::npos || dot > slash))) return name;
    return name + ".sch";
}

int openDesignFile(schematicListMgr& list, designOpenHost& host, const std::string& name, schematic* root,
                   const char* instancePath, const hierPath* hier, int pageNumber, openedDesign& out) {
    out = openedDesign();
    const std::string path = designFileName(name);
    // Passes the given result through unchanged, so a cancelled question returns 0 and a failed
    // opening keeps its code.
    auto untitled = [&](int result) {
        list.createUntitled(&out.design);
        out.design->insertPage(1, "");
        out.untitled = 1;
        out.pageNumber = 1;
        out.design->getPage(1, &out.pg);
        return result;
    };
    if (path.empty()) return untitled(0);
    if (list.countByPath(path, nullptr) == 0) {
        // The cross-reference copy is asked about only when the first call returns 0; a nonzero
        // answer from either abandons the opening.
        if (recoverAutosave(path, ".scv", 0, host) || recoverAutosave(replacedExtension(path, ".xrf"), ".xrv", 0, host))
            return untitled(0);
    }
    schematic* design = nullptr;
    designmessages::beginReading(path, root);
    int rc = list.openSchematic(path, root, instancePath, hier, &design, 0);
    if (rc == msgDefinitionBeingEdited && design) {
        host.showStatus(textOf(msgDefinitionBeingEdited));
        out.definitionShown = 1;
        // Cleared so that the rest runs as for a normal opening.
        rc = 0;
    } else if (rc == msgDesignInvalid) {
        // The viewer is handed the design, so this must precede the release.
        host.raiseViewer(design);
        list.release(design);
        return untitled(rc);
    } else if (rc != 0 && rc != msgDesignLibraryMissing && !(design && !design->libraryFailure.empty())) {
        host.reportError(rc, path);
        if (design) list.release(design);
        return untitled(rc);
    }
    // A library of the design that is missing, or that would not load, leaves the design as it is:
    // the design opens without it, and the box names the library (and what is wrong with it).
    if (const std::string text = librariesNotLoadedText(*design); !text.empty()) host.reportError(0, text);
    out.design = design;
    if (design->pageCount() == 0) design->insertPage(1, "");
    // With 3 pages, requests for 0 or 4 both give 1; the insertion above ensures that page 1
    // exists.
    out.pageNumber = pageNumber < 1 || pageNumber > design->pageCount() ? 1 : pageNumber;
    host.showStatus("Loading page...");
    const int loaded = design->loadPage(out.pageNumber, &out.pg);
    host.showStatus("Page loaded.");
    // A page read only in part is said at once, with why: the window shows what was read, and
    // the design cannot be saved.
    if (const std::string why = design->partialPageReason(out.pageNumber); !why.empty())
        host.reportError(msgInvalidFormat,
                         "page " + std::to_string(out.pageNumber) + " of " + design->filePath() +
                             " was read only in part (" + why +
                             "): what could not be read is missing from the page, and the design cannot be saved");
    // A load error is returned with the design still in out, so the caller must release it even
    // then.
    return loaded ? loaded : 0;
}
