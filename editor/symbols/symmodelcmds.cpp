/*
 * Joins the symbol being edited with its model, its stimulus and its schematics. The search and
 * comparison functions work on plain names and files and need no window; the commands feed them
 * from the symbol's attributes or view list and pass the outcome to the installed symModelHost,
 * which owns the dialogs and the links to other programs. Status texts go through the separate
 * symLibraryHost. A command that changes the symbol calls symEdited, and the result is 0 whether
 * it changed something, was cancelled or failed.
 */
#include "editor/symbols/symmodelcmds.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/draw/drawenv.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/commondlg.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/modelscan.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/symbols/symedit.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/symstate.h"
#include "editor/window/schwnd.h"

using namespace symmodelcmd;
namespace fs = std::filesystem;

namespace {

symModelHost defaultHost;
symModelHost* installed = nullptr;

HWND ownerOf(const symState* st) { return st && st->window ? st->window->window : 0; }

bool sameName(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A missing attribute and one with a null value both read as empty, so callers need a single test.
std::string valueOf(const attribute* a) { return a && a->value ? a->value : ""; }

// An attribute shown from the symbol's base becomes the symbol's own (a derived copy is never
// written with the symbol).
void makeOwn(attribute* a) { a->flags &= ~static_cast<unsigned>(ATTR_DERIVED); }

}  // namespace

// ---- searches and the pin check -------------------------------------------------------------------

symModelPlace symFindModel(const std::vector<std::string>& files, const std::string& name) {
    const std::string wanted = lower(name);
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            // White space splits the line and only the first two words count: ".MODEL Q1 NPN"
            // gives ".model" and "Q1". A blank line leaves both words empty and matches nothing.
            std::istringstream words(line);
            std::string keyword, defined;
            words >> keyword >> defined;
            keyword = lower(keyword);
            if ((keyword == ".model" || keyword == ".subckt") && lower(defined) == wanted)
                return symModelPlace{file, number};
        }
    }
    return symModelPlace{};
}

std::string symFindSchematic(const std::string& name, const std::string& workingFolder, const std::string& searchPath) {
    if (name.empty()) return "";
    std::string file = name;
    // "bias" becomes "bias.sch", while "bias.2" already has an extension and stays as it is.
    if (fs::path(file).extension().empty()) file += ".sch";
    std::error_code ec;
    // A full path is taken as it stands or not at all; the folders are not tried for it.
    if (fs::path(file).is_absolute()) return fs::is_regular_file(file, ec) ? file : "";
    std::vector<std::string> folders{workingFolder.empty() ? std::string(".") : workingFolder};
    std::stringstream path(searchPath);
    // Empty pieces are skipped, so "a;;b" adds a and b behind the working folder, and an empty
    // search path adds nothing. The order of the list is the order of preference.
    for (std::string folder; std::getline(path, folder, ';');)
        if (!folder.empty()) folders.push_back(folder);
    for (const std::string& folder : folders) {
        const fs::path candidate = fs::path(folder) / file;
        // With the error code passed in, a folder that cannot be read counts as not holding the
        // file instead of throwing.
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return "";
}

symSchematicCheck symCompareWithSchematic(const libsymdef& symbol, std::vector<std::string> ports,
                                          std::vector<std::string> globals) {
    // Works by elimination: both port lists came in by value, so matched ports can be struck off
    // without touching the caller's lists.
    symSchematicCheck out;
    const pindefArray* pins = symbol.pinArray();
    for (int i = 0; pins && i < pins->count(); ++i) {
        const pindef* p = pins->pinAt(i);
        if (!p) continue;
        std::vector<std::string>& pool = p->hidden ? globals : ports;
        const std::string name = p->getName();
        auto at = std::find_if(pool.begin(), pool.end(), [&](const std::string& s) { return sameName(s, name); });
        // Striking the port off keeps it from answering twice: two visible pins A against one port
        // A leave the second A in visiblePins.
        if (at != pool.end()) pool.erase(at);
        else (p->hidden ? out.hiddenPins : out.visiblePins).push_back(name);
    }
    // Whatever no pin has claimed is a port without a pin. Visible pins A and B against ports a
    // and C end with B in visiblePins and C in interfacePorts.
    out.interfacePorts = std::move(ports);
    out.globalPorts = std::move(globals);
    return out;
}

// ---- the host ---------------------------------------------------------------------------------------

std::vector<std::string> symModelHost::modelFiles(symState*) { return {}; }
// 2 is neither chooseText nor chooseEditor, so symEditModel falls through to its default case and
// leaves the symbol alone.
int symModelHost::chooseModelEdit(symState*, const std::string&, bool) { return 2; }
int symModelHost::editModelText(symState*, const std::string&, const symModelPlace&, bool, const std::string&,
                                std::string*) {
    return 0;
}
int symModelHost::editViews(symState*, libsymdef*, const char*) { return 0; }
int symModelHost::chooseView(symState*, libsymdef*, std::string*) { return 0; }
int symModelHost::schematicPorts(symState*, const std::string&, std::vector<std::string>*, std::vector<std::string>*) {
    return msgCannotFindSchematic;
}
void symModelHost::showCheck(symState*, const std::string&, const symSchematicCheck&) {}
int symModelHost::setUpBlock(symState*, const char*, std::string*) { return 0; }
int symModelHost::openSchematic(symState*, const std::string&, const libsymdef&, const std::string&, bool) { return 0; }
int symModelHost::askModelEditor(symState*, const std::string&, const std::string&, bool) { return toolMissing; }
int symModelHost::askStimulusEditor(symState*, const std::string&, const std::string&, const std::string&, bool) {
    return toolMissing;
}

symModelHost& theSymModelHost() { return installed ? *installed : defaultHost; }

// The host is not owned here and is never deleted by this code, so it must outlive its
// installation. The returned pointer lets the caller put the earlier host back.
symModelHost* setSymModelHost(symModelHost* host) {
    symModelHost* before = installed;
    installed = host;
    return before;
}

// ---- the commands -----------------------------------------------------------------------------------

int symEditModel(symState* st) {
    if (!st || !st->symbol) return 0;
    libsymdef* sym = st->symbol;
    attribute* model = sym->attributes.findById(ATTR_MODEL);
    const std::string name = valueOf(model);
    if (name.empty()) {
        errorBox(noModelNameText, ownerOf(st));
        return 0;
    }
    if (symAskSavePart(st, 0)) return 0;
    // The model library takes its name from the symbol library, so one that still has no file name
    // after the save question cannot go on. "parts.slv" leads to "parts.lib" in the same folder.
    if (!st->library || st->library->fileName().empty()) return 0;
    // The save question may have put the stored version of the symbol in place.
    sym = st->symbol;
    // The attribute is looked up again along with the symbol, since the earlier pointer belongs to
    // the symbol it was read from and the stored version may have no such attribute.
    if (!sym || !(model = sym->attributes.findById(ATTR_MODEL))) return 0;
    const std::string modelLibrary = fs::path(st->library->fileName()).replace_extension(".lib").string();

    symModelHost& host = theSymModelHost();
    theSymLibraryHost().showStatus(searchingText);
    // The model library beside the symbol library comes first, so its definition wins over one of
    // the same name in the host's files. A file the host names again is not searched twice.
    std::vector<std::string> files{modelLibrary};
    for (const std::string& f : host.modelFiles(st))
        if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
    symModelPlace place = symFindModel(files, name);
    theSymLibraryHost().showStatus("");
    const bool found = place.line > 0;
    if (!found) {
        if (askYesNo(createModelCaption, createModelQuestion, ownerOf(st), 1) != answerYes) return 0;
        place = symModelPlace{modelLibrary, 0};
    }
    // Stays empty unless an edit went through; the test after the switch relies on that to leave
    // the symbol untouched.
    std::string result;
    switch (host.chooseModelEdit(st, name, found)) {
    case chooseText:
        // A cancelled dialog may already have written a name, which must not count as a result.
        if (!host.editModelText(st, name, place, (model->flags & ATTR_ELSEWHERE) != 0, modelLibrary, &result))
            result.clear();
        break;
    case chooseEditor: {
        // A new model is made in the model library, a found one fetched from its own file.
        const int asked = host.askModelEditor(st, place.file, name, !found);
        // The link gives back no name, so the requested one stands for the result. After
        // toolFailed nothing is shown here, because the link has already reported the reason.
        if (asked == toolTook) result = name;
        else if (asked == toolMissing) infoBox(createModelCaption, modelEditorMissingText, ownerOf(st));
        break;
    }
    default: break;
    }
    // Text saved under a different name does not rename the symbol's model. A difference in case
    // alone passes, so "q1" on the symbol can become "Q1".
    if (result.empty() || !sameName(result, name)) return 0;
    drawenv* dev = st->device();
    point o = st->origin;
    if (model->flags & ATTR_DERIVED) {
        makeOwn(model);
    } else {
        auto* fresh = model->cloneAttribute();
        // The old attribute is erased while it still has its old value and place; once it is out
        // of the list, model has to point to the clone. Without a device only the data changes.
        if (dev) model->eraseAt(dev, &o, nullptr, 0, 0);
        sym->attributes.deleteOne(model);
        sym->attributes.append(fresh);
        model = fresh;
    }
    model->setValue(result.c_str());
    // The extent depends on the text, so it is brought up to date between setting the value and
    // drawing.
    model->updateExtent();
    if (dev) model->draw(dev, &o, nullptr, 0, 0, nullptr, 1);
    symEdited(st);
    return 0;
}

int symEditStimulus(symState* st) {
    if (!st || !st->symbol) return 0;
    attribute* stimulus = st->symbol->attributes.findById(ATTR_STIMULUS);
    if (!stimulus) return 0;
    // A symbol without a stimulus name is asked for one first; Cancel or an empty answer ends the
    // command before anything is changed.
    if (valueOf(stimulus).empty()) {
        mgrEdit1 ask(stimulus->name(), stimulusTitle, "", 81, 0);
        if (ask.runModalHwnd(ownerOf(st)) != IDOK || !ask.text() || !*ask.text()) return 0;
        makeOwn(stimulus);
        stimulus->setValue(ask.text());
        // The name is settled before the editor is asked, so it stays on the symbol even when no
        // stimulus editor can be reached.
        symEdited(st);
    }
    const std::string name = valueOf(stimulus);
    const std::string declared = valueOf(st->symbol->attributes.findById(ATTR_STIMTYPE));
    const std::string type = declared.empty() ? analogStimulus : declared;
    // The stimulus files along the library search path, then the user's own file in the current
    // folder, which also takes a stimulus found nowhere. The other program is given a full path.
    theSymLibraryHost().showStatus(searchingText);
    std::string file;
    bool create = false;
    // 0 means the search path has no such stimulus; otherwise the scan has put the file that holds
    // it into file.
    if (scanIncludeFiles(nullptr, cfg_LIBPATH.value, name, file, type.c_str(), 1) == 0) {
        std::error_code ec;
        file = fs::absolute(userStimulusFile, ec).string();
        std::string inUserFile;
        // This scan is given the user's file by name. A stimulus found there is edited, and create
        // is set only when it is missing there too.
        create = scanIncludeFiles(file.c_str(), "", name, inUserFile, type.c_str(), 0) == 0;
    }
    theSymLibraryHost().showStatus("");
    if (theSymModelHost().askStimulusEditor(st, name, type, file, create) == toolMissing)
        infoBox(createModelCaption, stimulusEditorMissingText, ownerOf(st));
    return 0;
}

int symSetSchematic(symState* st) {
    if (!st || !st->symbol) return 0;
    if (theSymModelHost().editViews(st, st->symbol, setSchematicTitle)) symEdited(st);
    return 0;
}

int symCheckSchematic(symState* st) {
    if (!st || !st->symbol) return 0;
    std::vector<std::string> names;
    st->symbol->collectViewFiles(names);
    std::string folder;
    st->fileDirectory(folder);
    symModelHost& host = theSymModelHost();
    for (const std::string& name : names) {
        const std::string path = symFindSchematic(name, folder, cfg_LIBPATH.value);
        std::vector<std::string> ports, globals;
        // A name that leads to no file gets the same code as a schematic the host cannot find, so
        // both end in one message. The host is not asked about an empty path.
        const int rc = path.empty() ? msgCannotFindSchematic : host.schematicPorts(st, path, &ports, &globals);
        if (rc == msgCannotFindSchematic) {
            errorBox((std::string(cannotFindSchematicText) + name).c_str(), ownerOf(st));
            // One schematic that fails does not stop the check; the remaining views still get
            // their turn.
            continue;
        }
        if (rc != 0) {
            errorBox(("Error " + std::to_string(rc) + " reading schematic " + name).c_str(), ownerOf(st));
            continue;
        }
        const symSchematicCheck result = symCompareWithSchematic(*st->symbol, std::move(ports), std::move(globals));
        if (result.ok()) infoBox(name.c_str(), schematicOkText, ownerOf(st));
        else host.showCheck(st, name, result);
    }
    return 0;
}

int symPushIntoSchematic(symState* st) {
    if (!st || !st->symbol) return 0;
    libsymdef* sym = st->symbol;
    symModelHost& host = theSymModelHost();
    std::string view, viewName;
    const int rc = sym->chooseView(&view, &viewName);
    // -1 leaves the choice among several views to the user. A symbol without views gets a block
    // set up, whose file is stored as the view DEFAULT, and another nonzero code ends the command
    // without a message.
    if (rc == -1) {
        if (!host.chooseView(st, sym, &view)) return 0;
    } else if (rc == msgSymNoViews) {
        std::string file;
        if (!host.setUpBlock(st, pushTitle, &file) || file.empty()) return 0;
        sym->setView("DEFAULT", file.c_str());
        // The view is recorded before the window is opened, so it stays with the symbol whatever
        // openSchematic answers.
        if (st->library) st->library->dirty = 1;
        symEdited(st);
        view = file;
    } else if (rc != 0) {
        return 0;
    }
    std::string folder;
    st->fileDirectory(folder);
    std::string path = symFindSchematic(view, folder, cfg_LIBPATH.value);
    const bool isNew = path.empty();
    if (isNew) {
        // A new schematic is placed where symFindSchematic looks first, so the next Push finds it:
        // view "amp" with folder "/w" gives "/w/amp.sch".
        path = view;
        if (fs::path(path).extension().empty()) path += ".sch";
        if (!fs::path(path).is_absolute()) path = (fs::path(folder.empty() ? "." : folder) / path).string();
    }
    const attribute* refdes = sym->attributes.findById(ATTR_REFDES);
    // The reference goes into the hierarchy path, so a symbol without one is entered as "?" and
    // not as an empty step.
    const std::string reference = valueOf(refdes).empty() ? "?" : valueOf(refdes);
    host.openSchematic(st, path, *sym, reference, isNew);
    return 0;
}
