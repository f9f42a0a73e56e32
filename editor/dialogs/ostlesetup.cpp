/*
 * Turns a data-collection mask into one choice per output class and back, and keeps the values of
 * the three pages consistent as single controls change. open() decodes the mask and sets the
 * enabled flags, the choose and set methods each apply one user action, and mask() encodes the
 * outcome. Voltages and Digital changes go through couple(), which ties the two together.
 */
#include "editor/dialogs/ostlesetup.h"

#include "editor/netlist/oslcollection.h"

namespace ostleSetup {

namespace {
// Rows are classes and columns are collect values. open() reads four entries of each row, even for
// classes without a markers-only choice.
const unsigned* const classBits[5] = {oslCollection::voltages, oslCollection::currents, oslCollection::power,
                                      oslCollection::digital, oslCollection::noise};
}

bool offers(int cls, int choice) {
    if (cls < 0 || cls > 4 || choice < 0 || choice > 3) return false;
    return choice != atMarkers || cls < 2;
}

void sheet::open(unsigned mask) {
    for (int c = 0; c < 5; ++c) {
        data.choice[c] = all;
        for (int k = 0; k < 4; ++k) {
            // The lowest choice with a set bit wins; a markers-only bit for Power becomes All.
            if (mask & classBits[c][k]) {
                data.choice[c] = offers(c, k) ? k : all;
                break;
            }
        }
    }
    couple();
    data.textFormatEnabled = data.textFormat != -1;
    start.monitorEnabled = data.textFormat != 1;
    if (checkpoint.autoLoad == -1) {
        checkpoint.autoLoadEnabled = false;
    } else if (checkpoint.autoLoad == 0) {
        if (checkpoint.windowMode == 1) checkpoint.windowMode = 2;
        checkpoint.perWorkingEnabled = false;
    }
}

void sheet::couple() {
    if (data.choice[0] == atMarkers) {
        // Digital keeps its choice: its list has no markers-only entry to follow Voltages with.
        data.digitalEnabled = false;
    } else if (!data.digitalEnabled) {
        // Only the step from disabled to enabled resets Digital, so later calls keep what the user
        // picked there.
        data.digitalEnabled = true;
        data.choice[3] = all;
    }
    data.modified = true;
}

void sheet::chooseAutoRun(int choice) {
    start.autoRun = choice;
    if (choice == 1) {
        data.textFormat = -1;
        data.textFormatEnabled = false;
    } else {
        data.textFormat = 0;
        data.textFormatEnabled = true;
    }
}

void sheet::setTextFormat(bool on) {
    data.textFormat = on ? 1 : 0;
    start.monitorEnabled = !on;
}

void sheet::chooseCollect(int cls, int choice) {
    if (!offers(cls, choice)) return;
    if (cls == 3 && !data.digitalEnabled) return;
    data.choice[cls] = choice;
    if (cls == 0 || cls == 3) couple();
    else data.modified = true;
}

void sheet::setAutoLoad(bool on) {
    checkpoint.autoLoad = on ? 1 : 0;
    checkpoint.perWorkingEnabled = on;
    // Mode 1 needs auto-load, so switching it off moves 1 to 2; modes 0 and 2 stay.
    if (!on && checkpoint.windowMode == 1) checkpoint.windowMode = 2;
}

void sheet::chooseWindowMode(int mode) {
    if (mode < 0 || mode > 2 || (mode == 1 && !checkpoint.perWorkingEnabled)) return;
    checkpoint.windowMode = mode;
}

unsigned sheet::mask() const {
    unsigned m = 0;
    // A disabled Digital still contributes the bit of its kept choice.
    for (int c = 0; c < 5; ++c) m |= classBits[c][data.choice[c]];
    return m;
}

}  // namespace ostleSetup
