/*
 * Runs a small dialog for a number of significant digits and two check boxes. The caller fills the
 * public fields, runs the dialog and reads the fields again after OK; in between, initDialog
 * copies them into the controls and apply copies them back. The constructor refers to the template
 * by name only, so the template has to be registered before the dialog is run.
 */
#include "editor/designview/options/biasoptions.h"

#include <cstdio>

#include "editor/dialogs/dlglayout.h"
#include "editor/dialogs/dlgpattern.h"
#include "platform/ui/comctl.h"
#include "platform/ui/resources.h"

CSimDatOpt::CSimDatOpt() : dlgMgr(0) { setTemplate("DLGSIMDATOPT"); }

int CSimDatOpt::initDialog() {
    const HWND spin = GetDlgItem(window, spinId);
    // UDM_SETRANGE takes the maximum in the low word and the minimum in the high word, so the pair
    // 16, 2 means 2 to 16.
    SendMessage(spin, UDM_SETRANGE, 0, static_cast<LPARAM>(MAKELONG(16, 2)));
    SendMessage(spin, UDM_SETPOS, 0, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(digits), 0)));
    char text[16];
    std::snprintf(text, sizeof text, "%d", digits);
    setItemText(digitsId, text);
    if (saveAsDefault) checkItem(saveId);
    if (warnWhenUpdating) checkItem(warnId);
    return 1;
}

int CSimDatOpt::apply(int id) {
    if (id != IDOK) return 1;
    long value = 0;
    // The number is checked before a field is written, so a refused entry such as 17 returns 0
    // with the old values intact.
    if (!readNumberField(*this, digitsId, 2, 16, &value)) return 0;
    digits = static_cast<int>(value);
    saveAsDefault = isItemChecked(saveId) ? 1 : 0;
    warnWhenUpdating = isItemChecked(warnId) ? 1 : 0;
    return 1;
}

void registerBiasOptionsDialog() {
    using namespace dlglayout;
    static const dialogLayout bias{"DLGSIMDATOPT",
                                   "Bias Point Data Display Options",
                                   {{label("Significant &digits:"), number(CSimDatOpt::digitsId, 4)},
                                    {check("&Save as default", CSimDatOpt::saveId).over(2)},
                                    {check("&Warn when updating with bias information", CSimDatOpt::warnId).over(2)}},
                                   {defButton("OK", IDOK), button("Cancel", IDCANCEL)}};
    ui::DialogTemplate b = resolve(bias);
    // The spin control sits on the right end of its field, whose buddy it is (the control before it).
    for (std::size_t i = 0; i < b.controls.size(); ++i) {
        if (b.controls[i].id != CSimDatOpt::digitsId) continue;
        // A copy, not a reference, because the insert below can move the vector's elements.
        const ui::DialogUnits f = b.controls[i].rect;
        b.controls.insert(b.controls.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                          ui::control("", CSimDatOpt::spinId, UPDOWN_CLASS,
                                      UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                                      static_cast<short>(f.x + f.cx), f.y, 10, f.cy));
        break;
    }
    ui::registerDialog(b);
}
