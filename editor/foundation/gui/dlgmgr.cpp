// The base of the editor's concrete dialogs.
#include "editor/foundation/gui/dlgmgr.h"

#include "editor/foundation/arrays.h"
#include "runtime/textutil.h"

// Turns the dialog base's run into a call that answers the closing command, and rebuilds the
// choice array behind a list or combo box from copied strings.
dlgMgr::dlgMgr(int modelessFlag) : dialog(modelessFlag) {}

dlgMgr::~dlgMgr() = default;

int dlgMgr::runModalHwnd(HWND parent) {
    run(parent);
    return result;
}

int dlgMgr::runModal(dialog* parent) { return runModalHwnd(parent ? parent->window : 0); }

int dlgMgr::fillChoices(stringArray* names, int oldCount, choiceEntry** entries, int id, int combo) {
    if (!entries) return 0;
    // The array carries no length, so oldCount must be the count the previous call returned; a
    // larger one would delete beyond its end.
    if (*entries) {
        for (int i = 0; i < oldCount; ++i) delete[](*entries)[i].text;
        delete[] * entries;
        *entries = nullptr;
    }
    const int n = names ? names->size() : 0;
    if (n > 0) {
        *entries = new choiceEntry[static_cast<size_t>(n)];
        for (int i = 0; i < n; ++i) (*entries)[i].text = strDup(names->stringAt(i) ? names->stringAt(i) : "");
    }
    if (combo) {
        comboFill(id, *entries, n);
    } else {
        listFill(id, *entries, n, 0);
    }
    return n;
}
