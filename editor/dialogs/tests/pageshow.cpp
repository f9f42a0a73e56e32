// Sample contents of the page and output dialogs (see pageshow.h).
#include "editor/dialogs/tests/pageshow.h"

#include "editor/dialogs/pagedlg.h"
#include "editor/dialogs/printdlg.h"

#include <cstdio>
#include <vector>

namespace {

// Being at namespace scope, the titles can be used by the lambdas below without a capture.
const std::vector<std::string> samplePages = {"Inputs and clock", "Processor core", "Memory", "Outputs"};

// Owns the dialog it is given: the answer is ignored and the dialog is deleted once the modal run
// ends.
template <class Dialog>
void runAndDelete(Dialog* d) {
    d->runModalHwnd(0);
    delete d;
}

}  // namespace

// A dialog is built only when show calls the function it receives. The result tells whether the
// name is known, not how the dialog ended.
bool showPageDialogs(const std::string& which,
                     const std::function<void(const std::string&, const std::function<void()>&)>& show) {
    printRecord print;
    print.scaling = 2;
    print.orientation = 1;
    std::snprintf(print.zoom, sizeof print.zoom, "100");
    std::snprintf(print.printer, sizeof print.printer, "Laser on /tmp/schematic.pdf");
    if (which == "page-info") {
        show(which, [] { runAndDelete(new mgrEdPg("Processor core", 1)); });
    } else if (which == "where") {
        whereRecord r;
        r.levels = {"TOP", "TOP/CPU", "TOP/CPU/ALU"};
        r.hierarchyPath = "/U3/U12";
        // The record is captured by copy, so the function does not depend on this call's locals.
        // The print and margin records are passed on the same way.
        show(which, [r] { runAndDelete(new mgrWhere(r)); });
    } else if (which == "create-page") {
        show(which, [] { runAndDelete(new mgrNewPg(5)); });
    } else if (which == "select-page") {
        show(which, [] { runAndDelete(new mgrSelPg(samplePages, 2)); });
    } else if (which == "copy-page") {
        show(which, [] { runAndDelete(new mgrCpyPg(nullptr, "./", pageSourceDesigns{})); });
    } else if (which == "print-pages") {
        show(which, [print] { runAndDelete(new mgrPrint(samplePages, 2, 1, print)); });
    } else if (which == "page-setup") {
        pageMarginsRecord m;
        m.unit = 'm';
        // The size is taken from the array element because t is a plain pointer, whose sizeof
        // would be that of a pointer.
        for (auto* t : m.margins) std::snprintf(t, sizeof m.margins[0], "15");
        show(which, [m] { runAndDelete(new mgrPage(m)); });
    } else if (which == "export-pages") {
        show(which, [] { runAndDelete(new mgrSchExport(samplePages, 1, 0)); });
    } else {
        return false;
    }
    return true;
}
