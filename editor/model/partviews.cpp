// The schematic views of a part: the files one hierarchy level down that implement its symbol,
// opened as child instances through the design's list of open schematics, and the check of the
// part's pins against the interface ports of such a child.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

#include "editor/foundation/nameutil.h"
#include "editor/foundation/zfile.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"
#include "runtime/pathname.h"

namespace {

// A view value that names a file at all ("*" names stand for views without one).
bool namesFile(const char* v) { return v && *v && v[0] != '*'; }

// Looks at the last four characters without regard to case, so "TOP.SCH" passes and "top.sch.bak"
// does not. The length test keeps v + n - 4 from pointing before the string.
bool hasSchematicExtension(const char* v) {
    const size_t n = std::strlen(v);
    return n >= 4 && strcasecmp(v + n - 4, ".sch") == 0;
}

// The separator stays on the result, so a file name can be appended directly: "/lib/a.x" gives
// "/lib/". A path without a separator gives an empty string, which resolveSchematicPath takes as
// no folder known.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The members of a signal name (the name itself when it has no members).
std::vector<std::string> membersOf(const char* name) {
    std::vector<std::string> out;
    const int n = bitRangeCount(name);
    for (int i = 0; i < n; ++i) {
        char member[recordTokenMax + 1];
        if (busMemberName(name, i, member, sizeof member)) out.emplace_back(member);
    }
    if (out.empty() && name && *name) out.emplace_back(name);
    return out;
}

// Members compare as the signal names do: without regard to case, A[3] equal to A3.
bool containsNoCase(const std::vector<std::string>& list, const std::string& s) {
    for (const std::string& x : list)
        if (compareBusNames(x.c_str(), s.c_str()) == 0) return true;
    return false;
}

// The file name without folder and extension.
std::string baseNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // A dot in first place does not start an extension: ".sch" stays whole, while "top.v2.sch"
    // loses just its last part and becomes "top.v2".
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

}  // namespace

// A view the symbol lacks falls back to DEFAULT; asking for DEFAULT itself is not looked up twice.
// The result is the symbol's own text with its const cast away, so callers read it and do not
// write to it.
char* part::viewFileName(const char* view) {
    if (!symbol || !view) return nullptr;
    const char* v = symbol->viewValue(view);
    if (!v && strcasecmp(view, "DEFAULT") != 0) v = symbol->viewValue("DEFAULT");
    return const_cast<char*>(v);
}

// DEFAULT alone decides: a symbol that has other views but no DEFAULT answers 0 here.
int part::hasViews() { return symbol && symbol->viewValue("DEFAULT") ? 1 : 0; }

// Returns 1 just for a missing name or output; a file that is not found still yields 0 and a path
// to where it would lie. The base folder is the symbol library's, else the design's. The working
// directory serves when that choice gives no folder, as with a library file named without one.
int part::resolveSchematicPath(const char* name, std::string* path) {
    if (!name || !*name || !path) return 1;
    std::string base;
    if (symbol && symbol->libraryFile() && *symbol->libraryFile()) base = folderOf(symbol->libraryFile());
    else if (onPage && onPage->design) base = folderOf(onPage->design->filePath());
    if (base.empty()) {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) base = std::string(cwd) + "/";
    }
    subschematicHook* hook = currentSubschematicHook();
    const std::string searchPath = hook ? hook->librarySearchPath() : std::string();
    pathName found;
    if (findInSearchPath(base.c_str(), searchPath.c_str(), name, ".sch", found) && *found.cstr()) {
        *path = found.cstr();
        return 0;
    }
    // A file found nowhere (a child design not made yet) lies beside the design or library that
    // names it, not in whatever folder the program was started in.
    const bool relative = name[0] != '/' && name[0] != '\\' && !(name[0] && name[1] == ':');
    *path = pathName(relative ? base + name : std::string(name)).cstr();
    return 0;
}

// Two results: the return value is the part's own REFDES, the output text the dotted path down to
// it. "X1" with part "U3" gives "X1.U3"; an empty design path gives plain "U3".
std::string part::buildInstancePath(const std::string& designPath, std::string* hierPathText) {
    const char* refdes = attributes ? attributes->getValueById(ATTR_REFDES) : nullptr;
    const std::string ref = refdes ? refdes : "";
    if (hierPathText) *hierPathText = designPath.empty() ? ref : designPath + "." + ref;
    return ref;
}

// The page's path, the item's id and a colon, so page path "P/" and id 42 give "P/42:". Text that
// does not fit in size is cut but still ended by a null.
int part::pathText(char* buf, int size, int) {
    if (!buf || size <= 0) return 0;
    char pagePath[1024] = "";
    if (onPage) onPage->pathText(pagePath, sizeof pagePath);
    std::snprintf(buf, static_cast<size_t>(size), "%s%lu%c", pagePath, static_cast<unsigned long>(itemId), ':');
    return 1;
}

// The child is cleared first, so it is valid to test after any return. Without a hook the result
// is 0 with no child, which means that callers must look at the child and not at the code alone.
// Both checks of the view value come before any path is searched.
int part::openSubschematic(const char* viewName, void** child) {
    if (child) *child = nullptr;
    subschematicHook* hook = currentSubschematicHook();
    if (!hook) return 0;
    const char* value = viewFileName(viewName ? viewName : "DEFAULT");
    if (!namesFile(value)) return msgNotInterfacePort;
    // A view that names some other file (a netlist, a layout) is not a schematic: that is its own
    // message, not the interface-port refusal of a view with no file.
    if (!hasSchematicExtension(value)) return msgNoViewOfPart;
    std::string path;
    resolveSchematicPath(value, &path);
    // The child gets two paths: this one is built from item ids, the one below from reference
    // designators.
    char instance[1025] = "";
    pathText(instance, sizeof instance, 0);
    std::string hier;
    buildInstancePath(onPage && onPage->design ? onPage->design->instancePath() : std::string(), &hier);
    return hook->open(path, instance, hier, child);
}

// Takes the address of the caller's pointer so that it can clear it; a second call with the same
// variable then does nothing.
void part::releaseSubschematic(void** child) {
    if (!child || !*child) return;
    if (subschematicHook* hook = currentSubschematicHook()) hook->release(*child);
    *child = nullptr;
}

// Compares pins and ports in both directions, reporting each difference through the hook as it is
// found. The result is the last message reported, or 0. A view that is not a schematic has no
// ports to compare and gives 0.
int part::checkViewInterface(const char* viewName) {
    if (!symbol) return 0;
    const char* value = viewFileName(viewName ? viewName : "DEFAULT");
    if (!namesFile(value) || !hasSchematicExtension(value)) return 0;
    subschematicHook* hook = currentSubschematicHook();
    if (!hook) return 0;
    void* child = nullptr;
    const int opened = openSubschematic(viewName, &child);
    // The child decides, not the code: if one was handed back the check goes on whatever the open
    // returned, and without one the open's code is the result.
    if (!child) return opened;
    std::vector<subschematicHook::port> ports;
    int last = 0;
    const int pageNo = onPage ? onPage->getNumber() : 0;
    // When the ports cannot be collected both comparisons are skipped, but control still reaches
    // the release below.
    if (hook->collectPorts(child, &ports) == 0) {
        // Members of all ports go into one list, so several ports can together satisfy one bus
        // pin: a pin with members A0 and A1 is met by single ports A0 and A1.
        std::vector<std::string> portMembers;
        for (const auto& p : ports)
            for (const std::string& m : membersOf(p.name.c_str())) portMembers.push_back(m);
        std::vector<std::string> pinMembers;
        const int n = symbol->pinCount();
        for (int i = 0; i < n; ++i)
            for (const std::string& m : membersOf(symbol->pinAt(i)->getName())) pinMembers.push_back(m);
        auto report = [&](unsigned msg, const std::string& textValue, point at) {
            hook->report(msg, textValue, at.x, at.y, pageNo);
            last = static_cast<int>(msg);
        };
        // Pins against ports.
        for (int i = 0; i < n; ++i) {
            const pindef* pin = symbol->pinAt(i);
            const char* name = pin->getName();
            // A default attribute of the symbol named after the pin, such as "ipin(VCC)" for pin
            // VCC, excuses that pin from needing a port.
            const std::string implicitKey = std::string("ipin(") + name + ")";
            const attrList* defaults = symbol->defaultAttributes();
            if (defaults && defaults->findByName(implicitKey.c_str())) continue;
            // A port of the same full name settles the pin without expanding members. Its ERC type
            // is not compared here; the loop over the ports does that.
            bool whole = false;
            for (const auto& p : ports) whole = whole || strcasecmp(p.name.c_str(), name) == 0;
            if (whole) continue;
            const auto members = membersOf(name);
            std::vector<std::string> missing;
            for (const std::string& m : members)
                if (!containsNoCase(portMembers, m)) missing.push_back(m);
            // The message points at the placed pin when this part has a record for the index, else
            // at the part's anchor.
            const point at = i < pinCount ? pins[i].at : anchor;
            // A name missing altogether gives one message; a bus missing in part gives one for
            // each absent member, with the member in brackets after the name.
            if (missing.size() == members.size() && !missing.empty()) report(msgNoPortForPin, name, at);
            else
                for (const std::string& m : missing) report(msgNoPortForPin, std::string(name) + "  (" + m + ")", at);
        }
        // Ports against pins.
        for (const auto& p : ports) {
            // Name and ERC type must both agree to skip the port. A pin with the right name but
            // another type falls through to the members, where the mismatch is reported.
            bool sameTyped = false;
            for (int i = 0; i < n && !sameTyped; ++i)
                sameTyped = strcasecmp(symbol->pinAt(i)->getName(), p.name.c_str()) == 0 &&
                            symbol->pinAt(i)->getErcType() == p.ercType;
            if (sameTyped) continue;
            const auto members = membersOf(p.name.c_str());
            std::vector<std::string> missing;
            for (const std::string& m : members) {
                if (!containsNoCase(pinMembers, m)) {
                    missing.push_back(m);
                    continue;
                }
                // The first pin that carries the member is the one compared, and the break stops
                // there, so a member gives at most one ERC message.
                for (int i = 0; i < n; ++i) {
                    if (!containsNoCase(membersOf(symbol->pinAt(i)->getName()), m)) continue;
                    if (symbol->pinAt(i)->getErcType() != p.ercType) {
                        const char* ref = attributes ? attributes->getValueById(ATTR_REFDES) : nullptr;
                        char textValue[512];
                        std::snprintf(textValue, sizeof textValue,
                                      "Hierarchical port '%s' erc doesn't match '%s' pin erc ", m.c_str(),
                                      ref && *ref ? ref : getSymbolName());
                        report(msgPortErcMismatch, textValue, anchor);
                    }
                    break;
                }
            }
            if (missing.size() == members.size() && !missing.empty()) report(msgNoPinForPort, p.name, anchor);
            else
                for (const std::string& m : missing) report(msgNoPinForPort, p.name + "  (" + m + ")", anchor);
        }
    }
    releaseSubschematic(&child);
    return last;
}

// An error means that no pin has this number. A known pin with nothing attached returns 0 and a
// null wire, so callers must test the wire as well. The first pin whose net name matches, without
// regard to case, is taken.
int part::findWireOnPinNumber(const char* number, schitem** wireOut) {
    if (wireOut) *wireOut = nullptr;
    if (!symbol || !number) return msgNoSuchPinNumber;
    int index = -1;
    for (int i = 0; i < pinCount && index < 0; ++i) {
        const char* name = pinNetName(i);
        if (name && strcasecmp(name, number) == 0) index = i;
    }
    if (index < 0) return msgNoSuchPinNumber;
    for (list2pNode* n = pinJunctions.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        if (!j->connectsPin(this, index, nullptr)) continue;
        schitem* across = j->getConnectionsOf(this);
        // The item across the junction may belong to a copper; its owner is then the one tested
        // and returned.
        if (across && across->ownerCopper()) across = across->ownerCopper();
        if (across && dynamic_cast<copper*>(across)) {
            if (wireOut) *wireOut = across;
            return 0;
        }
    }
    return 0;
}

// The null attribute list switches off the collection of the child's attributes.
int part::resolveView(std::string* path, std::string* viewName) { return resolveView(path, nullptr, viewName); }

// Both texts are emptied before anything can fail. One view is taken without asking; several need
// the dialog, and having no dialog counts as cancel. Dialog exits other than ok are returned
// through the same int as the message numbers.
int part::resolveView(std::string* path, std::vector<targetAttr*>* childAttributes, std::string* viewName) {
    if (path) path->clear();
    if (viewName) viewName->clear();
    if (!symbol) return msgNoView;
    const std::vector<std::string> names = symbol->viewNames();
    if (names.empty()) return msgNoViews;
    int chosen = 0;
    if (names.size() > 1) {
        viewChoiceDialogHook* dialog = currentViewChoiceDialog();
        const int exit = dialog ? dialog->run(names, &chosen) : viewChoiceDialogHook::cancel;
        if (exit != viewChoiceDialogHook::ok) return exit;
        // A dialog answering an index it was not offered chooses nothing.
        if (chosen < 0 || chosen >= static_cast<int>(names.size())) return viewChoiceDialogHook::cancel;
    }
    const char* value = symbol->viewValue(names[static_cast<size_t>(chosen)].c_str());
    const std::string text = value ? value : "";
    if (viewName) *viewName = names[static_cast<size_t>(chosen)];
    std::string resolved = text;
    // An empty value or a "*" name stands for no file and goes to the caller as it is, without a
    // path search.
    if (!text.empty() && text[0] != '*') {
        const int found = resolveSchematicPath(text.c_str(), &resolved);
        if (found) return found;
    }
    if (path) *path = resolved;
    // The test of otherInstanceAttributes is needed here, since collectChildAttributes walks that
    // list without checking it for null.
    if (childAttributes && otherInstanceAttributes() && !extensionMatchesSetting(resolved.c_str()))
        collectChildAttributes(baseNameOf(resolved), childAttributes);
    return 0;
}

void part::collectChildAttributes(const std::string& childName, std::vector<targetAttr*>* out) {
    const std::string designPath = onPage && onPage->design ? onPage->design->instancePath() : std::string();
    const attrList* others = otherInstanceAttributes();
    for (list2pNode* n = others->head; n; n = n->next) {
        attribute* a = others->at(n);
        if (!a->isInstanceAttribute()) continue;
        auto* t = static_cast<targetAttr*>(a);
        // The page's swapping works with the cursor where it stands: it is put back.
        char* const cursor = t->cursor;
        // The attribute must match this design's path before the step into the child is tried; the
        // && keeps descendInto from running after a failed match.
        int status = 0;
        const bool below = t->matchTarget(designPath.c_str()) && t->descendInto(childName.c_str(), &status);
        t->cursor = cursor;
        if (below && std::find(out->begin(), out->end(), t) == out->end()) out->push_back(t);
    }
}
