// The bias-point display options dialog: significant digits (2 to 16, with a spin control), save
// as default, warn when updating with bias information.
#pragma once

#include "editor/foundation/gui/dlgmgr.h"

class CSimDatOpt : public dlgMgr {
public:
    CSimDatOpt();
    int initDialog() override;
    int apply(int id) override;
    int digits = 4;
    int saveAsDefault = 0;
    int warnWhenUpdating = 1;
    static constexpr int digitsId = 301, spinId = 302, saveId = 201, warnId = 202;
};

// Registers its template, measured with the dialog font of the moment (so after the screen started).
void registerBiasOptionsDialog();
