// The file chooser by file kind (see browsefile.h).
#include "editor/dialogs/browsefile.h"

#include "editor/dialogs/dlgpattern.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"

#include <filesystem>

// Turns a file kind and the current file into a request, and runs the chooser with it. The table's
// extension fills both extension fields; a current path then replaces the first with its own,
// while request.text keeps the table's. So "lib/a.x" yields ".x", name "a" and folder "lib/".
fileDialogRequest browseRequest(const browseStart& current, int kind, int mode) {
    const fileTypeRecord& type = fileTypeFor(kind);
    fileDialogRequest request;
    copyOut(type.extension, request.extension, sizeof request.extension);
    copyOut(type.extension, request.text, sizeof request.text);
    if (!current.path.empty()) {
        const std::filesystem::path p(current.path);
        copyOut(p.extension().string().c_str(), request.extension, sizeof request.extension);
        copyOut(p.stem().string().c_str(), request.fileName, sizeof request.fileName);
        std::string folder = p.parent_path().string();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        copyOut(folder.c_str(), request.directory, sizeof request.directory);
    }
    // Open: the file must exist; save: the overwrite question and no read-only file.
    request.flags = mode == browseOpen ? 20 : mode == browseSave ? 34 : 6;
    return request;
}

int browseForFile(const browseStart& current, std::string& result, int kind, unsigned titleMessage, int mode) {
    const fileDialogRequest request = browseRequest(current, kind, mode);
    char title[1024];
    loadResString(titleMessage, title, sizeof title);
    // A result other than 1 counts as not chosen, so the caller sees just 0 or 1.
    auto* d = new mgrOpen(request.extension, &request, title, fileTypeFor(kind).filterId, 1);
    const int chosen = d->runCommonDialog(current.owner) == 1 ? 1 : 0;
    if (chosen) {
        char path[1024];
        // The path is read before the manager is deleted, and result stays as it was if reading it
        // fails.
        if (d->getPathText(path, sizeof path)) result = path;
    }
    delete d;
    return chosen;
}
