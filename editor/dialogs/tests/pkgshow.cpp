// Sample contents of the package dialogs (see pkgshow.h).
#include "editor/dialogs/tests/pkgshow.h"

#include "editor/dialogs/pkgdefdlg.h"
#include "editor/dialogs/pkgdlgs.h"
#include "editor/libraries/pkgdef.h"

#include <memory>
#include <vector>

namespace {

// The four numbers of each pin belong to gates A to D in that order, so gate C has I1 on 9, I2 on
// 10 and O on 8. DIP14,SO14 is one package type with two names.
constexpr const char* kSample =
    "*package 7400\n@types 4\ng NAND2 A,B,C,D\nw I1,I2\n@pinout\nt DIP14,SO14\ng NAND2\np I1 1,4,9,12\n"
    "p I2 2,5,10,13\np O 3,6,8,11\ns VCC 14\ns GND 7\n";

template <class Dialog>
void runAndDelete(Dialog* d) {
    d->runModalHwnd(0);
    delete d;
}

}  // namespace

bool showPackageEditDialogs(const std::string& which,
                            const std::function<void(const std::string&, const std::function<void()>&)>& show) {
    // Static, so the steps handed to show can use it without capturing it, and pointers into it
    // stay valid after this function returns. What a dialog stores in it is still there on the
    // next call.
    static pkgdef sample("7400", nullptr, nullptr);
    // The record is read only while there are no gate types, that is on the first call. The line
    // below needs at least one, since it takes the front element.
    if (sample.gateTypes.empty()) sample.readText(kSample, nullptr);
    gateDesc* nand = sample.gateTypes.front().get();
    if (which == "package-definition" || which == "package-viewer") {
        const bool viewer = which == "package-viewer";
        show(which, [viewer] {
            runAndDelete(new mgrPkg(&sample, nullptr, "7400 Package Definition", viewer, nullptr, nullptr));
        });
    } else if (which == "package-types") {
        show(which, [] {
            packageTypesRecord r;
            // The lists run in parallel, one object for each name. "DIP14,SO14" is a single entry,
            // so two objects are enough.
            r.names = {"DIP14,SO14", "PLCC20"};
            r.objects = {nullptr, nullptr};
            r.configured = {"DIP14", "SO14", "PLCC20"};
            runAndDelete(new mgrPack1(r));
        });
    } else if (which == "gate-types") {
        show(which, [] {
            gateTypesRecord r;
            r.names = {"NAND2", "INV"};
            r.gates = {"A,B,C,D", "E,F"};
            r.objects = {nullptr, nullptr};
            runAndDelete(new mgrGType(r));
        });
    } else if (which == "pin-assignments" || which == "shared-pins") {
        const bool shared = which == "shared-pins";
        // Both values are captured by copy. The shared form passes a null gate type and has one
        // number for each pin, while NAND2 needs four, one for each gate.
        show(which, [shared, nand] {
            pinAssignRecord r;
            r.packageTypeName = "DIP14,SO14";
            if (shared) r.pins = {{"VCC", {"14"}}, {"GND", {"7"}}};
            else r.pins = {{"I1", {"1", "4", "9", "12"}}, {"I2", {"2", "5", "10", "13"}}, {"O", {"3", "6", "8", "11"}}};
            runAndDelete(new mgrPinAssign(shared ? nullptr : nand, r,
                                          shared ? "7400 Shared Pin Assignments" : "7400 Pin Assignments"));
        });
    } else if (which == "pin-swaps") {
        show(which, [] { runAndDelete(new mgrPinSwap("NAND2", &sample)); });
    } else if (which == "configure-package-types") {
        show(which, [] {
            std::vector<classEntry> entries = {{"THROUGH HOLE", {"DIP14", "DIP16"}}, {"SURFACE", {"SO14", "PLCC20"}}};
            runAndDelete(new mgrPackageClasses(entries));
        });
    } else if (which == "package-classes") {
        show(which, [] {
            std::vector<classEntry> entries = {{"THROUGH HOLE", {"DIP14"}}, {"SURFACE", {}}};
            // Each number is the position in entries of the class with the same index in names.
            std::vector<int> objects = {0, 1};
            std::vector<std::string> names = {"THROUGH HOLE", "SURFACE"};
            runAndDelete(new mgrPackClasses(objects, names, entries));
        });
    } else {
        // An unknown name returns before show has been called.
        return false;
    }
    return true;
}
