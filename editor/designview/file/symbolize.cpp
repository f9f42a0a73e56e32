/*
 * Turns a design into a library symbol and writes it to disk. `fileSymbolize` gathers the answers
 * and hands them to `symbolizeDesign`, which collects ports and global nets, lets `planSymbol`
 * compute positions and numbers, builds the symbol from that plan and passes it to
 * `writeSymbolIntoLibrary`. The planning and template functions work on plain values only, while
 * messages and questions go through the host. The design is collected before the library is
 * opened, so an error there leaves the library file untouched. Loaded libraries are refreshed only
 * after the write has succeeded.
 */
#include "editor/designview/file/symbolize.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "editor/document/designops.h"
#include "editor/document/schematic.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/nameutil.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/symlib.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"
#include "editor/window/edstate.h"
#include "runtime/textutil.h"

using namespace symbolize;

namespace {

// Integer division drops the remainder after `grid - 1` is added: 104 on a grid of 10 gives 113 /
// 10 * 10 = 110, while 110 stays 110.
int roundUp(int v, int grid) { return grid > 0 ? (v + grid - 1) / grid * grid : v; }

// Counts bytes, and sees only pins whose side is already decided, so it has to run after both
// placement passes.
std::size_t longestName(const std::vector<plannedPin>& pins, int side) {
    std::size_t n = 0;
    for (const plannedPin& p : pins)
        if (p.side == side) n = std::max(n, p.name.size());
    return n;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Changes only an attribute the symbol already has; when `findByName` returns null the symbol
// stays as it is.
void setOrAdd(libsymdef& sym, const char* name, const std::string& value) {
    if (attribute* a = sym.attributes.findByName(name)) a->setValue(value.c_str());
}

}  // namespace

symbolPlan planSymbol(const std::vector<symbolPort>& ports, const std::vector<symbolHiddenNet>& hidden, int grid,
                      int pinLength) {
    if (grid <= 0) grid = 10;
    symbolPlan plan;
    // Inputs left, outputs right, in port order; the others then to the side with fewer pins.
    for (const symbolPort& p : ports) {
        plannedPin pin;
        pin.name = p.name;
        pin.erc = p.erc;
        // -1 marks a pin whose side is still open. It must wait until all inputs and outputs are
        // counted, because the balancing below compares the final counts of those.
        pin.side = p.erc == 'i' ? 0 : p.erc == 'o' ? 1 : -1;
        if (pin.side == 0) pin.y = ++plan.leftCount * grid;
        if (pin.side == 1) pin.y = ++plan.rightCount * grid;
        plan.pins.push_back(pin);
    }
    // A tie goes left. With two inputs, one output and two 'b' ports, the first 'b' goes right (2
    // against 1) as the second pin there, and the next goes left (2 against 2) as the third.
    for (plannedPin& pin : plan.pins) {
        if (pin.side != -1) continue;
        pin.side = plan.leftCount <= plan.rightCount ? 0 : 1;
        pin.y = (pin.side == 0 ? ++plan.leftCount : ++plan.rightCount) * grid;
    }
    const int h = static_cast<int>(hidden.size());
    // The top edge takes the odd pin: five hidden nets put three at the top and two at the bottom.
    const int k = (h + 1) / 2;
    int width = 5 * grid;
    if (k > 2) width = (k + 1) * grid;
    // Allows 8 units per character for the longest left and right names together, plus both pin
    // lengths and 8 spare. Pin length 20 with names of 3 and 4 characters needs 40 + 56 + 8 = 104,
    // which becomes 110 on a grid of 10.
    const int byNames = 2 * pinLength + 8 * static_cast<int>(longestName(plan.pins, 0) + longestName(plan.pins, 1)) + 8;
    width = roundUp(std::max(width, byNames), grid);
    plan.width = width;
    plan.bodyLeft = pinLength;
    plan.bodyRight = width - pinLength;
    int height = (std::max(plan.leftCount, plan.rightCount) + 1) * grid;
    std::size_t firstHalf = 0, secondHalf = 0;
    // Finds the longest hidden name of each edge, since a top and a bottom name share the body's
    // height. Two names of 3 characters ask for 8 * 6 + 8 = 56 units, which wins over the 50 that
    // four pins on a side need on a grid of 10.
    for (int j = 0; j < h; ++j)
        (j < k ? firstHalf : secondHalf) =
            std::max(j < k ? firstHalf : secondHalf, hidden[static_cast<std::size_t>(j)].pinName.size());
    height = std::max(height, 8 * static_cast<int>(firstHalf + secondHalf) + 8);
    plan.height = height;
    // Numbers: the left pins first, each side in port order.
    int left = 0, right = plan.leftCount;
    // The right side counts on from `leftCount`: with three left pins, the first right pin is
    // number 4.
    for (plannedPin& pin : plan.pins) {
        pin.x = pin.side == 0 ? 0 : width;
        pin.number = pin.side == 0 ? ++left : ++right;
    }
    // Taken before the loop appends hidden pins, because `plan.pins` grows there and the numbers
    // must continue from the ports alone.
    const int portCount = static_cast<int>(plan.pins.size());
    for (int j = 0; j < h; ++j) {
        plannedPin pin;
        pin.name = hidden[static_cast<std::size_t>(j)].pinName;
        pin.net = hidden[static_cast<std::size_t>(j)].net;
        pin.erc = 'b';
        pin.hidden = true;
        pin.number = portCount + j + 1;
        pin.side = j < k ? 2 : 3;
        // Each edge starts at the second grid step. With k = 3, pin j = 3 is the first at the
        // bottom and gets x = 2 * grid again.
        pin.x = (2 + (j < k ? j : j - k)) * grid;
        pin.y = j < k ? -pinLength : height + pinLength;
        plan.pins.push_back(pin);
    }
    return plan;
}

int appendTemplatePins(std::string& templ, const std::vector<std::string>& names, std::size_t limit,
                       std::size_t reserve) {
    for (const std::string& raw : names) {
        std::string name = raw;
        // A bus member "A[3]" is the pin "A3" of the netlist's line.
        if (!name.empty() && name.back() == ']') {
            // For "A[3]" `open` is 1, so the second part is one character long (4 - 1 - 2) and
            // both brackets drop out.
            const std::size_t open = name.rfind('[');
            if (open != std::string::npos) name = name.substr(0, open) + name.substr(open + 1, name.size() - open - 2);
        }
        // The 2 stands for the " %" put before the name. The check comes before anything is
        // appended, so a name is never cut in half.
        if (templ.size() + name.size() + 2 + reserve > limit) return 1;
        templ += " %";
        templ += name;
    }
    return 0;
}

std::string symbolTemplate(std::vector<std::string> names, const std::string& sortPin, bool* complete) {
    // Any setting other than "no", an empty one included, sorts. The stable sort keeps names that
    // compare equal in pin order.
    if (strcasecmp(sortPin.c_str(), "no") != 0)
        std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return naturalCompare(a.c_str(), b.c_str()) < 0;
        });
    static const std::string tail = " @model";
    std::string templ = "X^@refdes";
    // Reserving the tail's 7 characters lets the pins fill the text up to 893 of the 900, so "
    // @model" fits even when names were left out.
    const int full = appendTemplatePins(templ, names, templateValueLimit, tail.size());
    templ += tail;
    if (complete) *complete = full == 0;
    return templ;
}

// Takes over `sym`: if the body file cannot be prepared, the symbol is deleted here, so the caller
// must not touch it after a failure. Each step runs only while `rc` is 0, and the first failure is
// the one returned.
int writeSymbolIntoLibrary(symlib& lib, libsymdef* sym, const std::string& name, bool* atLibrary) {
    *atLibrary = false;
    // The record into a body file beside the library, which the rewrite takes in.
    zfile* body = nullptr;
    int rc = openTempZfile("w+b", &body, folderOf(lib.fileName()).c_str(), "symbolize", nullptr, nullptr);
    long length = 0;
    if (rc == 0) rc = sym->write(*body, name);
    // The position right after writing is the record's length, so it is read before the file is
    // switched to reading.
    if (rc == 0) rc = body->tell(&length);
    if (rc == 0) rc = body->setMode("rb");
    if (rc) {
        delete body;
        delete sym;  // the entry lets go of it
        return rc;
    }
    body->park();
    rc = lib.attachBody(name, body, length, sym->entry, ".sym");
    if (rc == 0) rc = lib.rewrite();
    *atLibrary = rc != 0;
    return rc;
}

int symbolizeDesign(schematic& design, const std::string& name, const std::string& libraryPath, symbolizeHost& host) {
    const int grid = host.grid() > 0 ? host.grid() : 10;
    const int pinLength = pindef("default", 'n', nullptr).getLength();
    // The interface ports of every page, each net once.
    std::vector<std::unique_ptr<port>> found;
    if (collectPorts(design, nullptr, &found) != 0) {
        host.showMessage(msgSymbolizeErrors, "");
        host.bringViewerToFront();
        return msgSymbolizeErrors;
    }
    // Ports without a label are skipped. Labels are compared without regard to case and the first
    // one wins, its type included: an input "CLK" followed by an output "clk" gives one input pin.
    // The label is copied into a string, so `found` can be cleared afterwards.
    std::vector<symbolPort> ports;
    for (const auto& p : found) {
        if (!p->isHierPort()) continue;
        const char* label = p->attributes ? p->attributes->getValueById(ATTR_LABEL) : nullptr;
        if (!label || !*label) continue;
        const bool seen = std::any_of(ports.begin(), ports.end(),
                                      [label](const symbolPort& s) { return strcasecmp(s.name.c_str(), label) == 0; });
        if (!seen) ports.push_back(symbolPort{label, p->getErcType()});
    }
    found.clear();
    // The nets of hidden pins (and global ports) become hidden pins named after their nets, each
    // carrying its net; Check Schematic matches the hidden pins against the same names. A hidden
    // pin assigned to no net was reported and stops the symbol.
    std::vector<std::string> globals;
    if (collectInterfaceNames(design, nullptr, &globals) != 0) {
        host.showMessage(msgSymbolizeErrors, "");
        host.bringViewerToFront();
        return msgSymbolizeErrors;
    }
    std::vector<symbolHiddenNet> hidden;
    for (const std::string& net : globals) {
        // A net that already has a port pin gets no hidden pin, so one name does not appear twice
        // in the symbol.
        const bool isPort = std::any_of(ports.begin(), ports.end(), [&](const symbolPort& s) {
            return strcasecmp(s.name.c_str(), net.c_str()) == 0;
        });
        if (!net.empty() && !isPort) hidden.push_back(symbolHiddenNet{net, net});
    }
    const symbolPlan plan = planSymbol(ports, hidden, grid, pinLength);

    auto lib = std::make_unique<symlib>();
    int rc = fileExists(libraryPath) ? lib->load(libraryPath) : lib->createNew(libraryPath);
    if (rc) {
        host.showMessage(rc, libraryPath);
        return rc;
    }
    indexlib* existing = lib->index().find(name);
    auto* sym = new libsymdef(name.c_str(), lib.get(), existing);
    sym->setType('p');
    std::vector<std::string> names;
    // Pins are created in plan order. `names` receives the hidden pins too, so the template lists
    // them along with the ports.
    for (const plannedPin& p : plan.pins) {
        auto* pin = new pindef(p.name.c_str(), 'n', nullptr);
        sym->body->pins.add(pin);
        pin->setErcType(p.erc);
        pin->hidden = p.hidden ? 1 : 0;
        pin->translate(point{p.x, p.y});
        pin->setPinNumber(std::to_string(p.number).c_str());
        if (p.hidden) sym->setImplicitPin(p.name.c_str(), p.net.c_str(), false);
        names.push_back(p.name);
    }
    sym->body->graphics.push_back(std::make_unique<zrect>(plan.bodyLeft, 0, plan.bodyRight, plan.height, 10));
    // This is the body's right edge plus one grid step: a plan width of 110 with pin length 20 and
    // grid 10 gives 100.
    sym->width = plan.width - pinLength + grid;
    sym->height = plan.height;
    sym->addTypeAttributes();
    bool complete = true;
    const std::string templ = symbolTemplate(names, host.sortPinSetting(), &complete);
    setOrAdd(*sym, "REFDES", "HS?");
    setOrAdd(*sym, "TEMPLATE", templ);
    setOrAdd(*sym, "MODEL", name);
    // The design is found beside the library by its name alone, elsewhere by its full path.
    const std::string designPath = design.filePath();
    // The folders are compared as text, so two spellings of the same folder count as different and
    // the full path is stored.
    const bool beside = folderOf(designPath) == folderOf(libraryPath);
    sym->setView("DEFAULT", (beside ? fileNameOf(designPath) : designPath).c_str());
    // Names left out of the template only cause a message; the symbol is still written.
    if (!complete) host.showMessage(msgTemplateIncomplete, "");

    bool atLibrary = false;
    rc = writeSymbolIntoLibrary(*lib, sym, name, &atLibrary);
    if (rc) {
        host.showMessage(rc, atLibrary ? libraryPath : name);
        return rc;
    }
    // Designs that use the library read the new definitions.
    symlibmgr& manager = theSymbolLibraries();
    // Only a library the manager already holds is replaced. The new copy is loaded first and
    // handed over by `release`, and the one given back is deleted; if loading fails, no
    // replacement takes place.
    if (manager.findLoaded(libraryPath) || manager.cache.findByFileName(libraryPath)) {
        manager.closeAllFiles();
        auto fresh = std::make_unique<symlib>();
        if (fresh->load(libraryPath) == 0) delete manager.replaceSameFile(fresh.release());
    }
    thePackageLibraries().closeAllFiles();
    host.symbolsChanged();
    return 0;
}

int fileSymbolize(schState& st, symbolizeHost& host) {
    if (!st.design) return 1;
    // The path is tested again after saving, because the library prompt's starting folder and the
    // symbol's view both depend on it.
    if (st.design->filePath().empty() && (!host.saveDesignAs(*st.design) || st.design->filePath().empty())) return 1;
    host.clearMessages();
    std::string name;
    for (;;) {
        if (!host.askSymbolName(&name)) return 1;
        // Cut before the check, so the name that is tested is exactly the one used. The loop ends
        // only with an accepted name or a cancel.
        if (name.size() > 80) name.resize(80);
        const int bad = checkName(name.c_str());
        if (!bad) break;
        host.showMessage(bad, name);
    }
    std::string library;
    if (!host.chooseLibrary(folderOf(st.design->filePath()), &library)) return 1;
    // The search for a dot starts at the last slash, so dots in folder names do not count:
    // "/w/v1.2/parts" becomes "/w/v1.2/parts.slb". This precedes the editor check, which needs the
    // final path.
    if (library.find('.', library.rfind('/') == std::string::npos ? 0 : library.rfind('/')) == std::string::npos)
        library += ".slb";
    if (host.libraryInSymbolEditor(library)) {
        host.showMessage(msgLibraryInSymbolEditor, "");
        return 1;
    }
    // The result is not passed on; `symbolizeDesign` has already shown a message for each failure
    // it returns.
    symbolizeDesign(*st.design, name, library, host);
    return 0;
}
