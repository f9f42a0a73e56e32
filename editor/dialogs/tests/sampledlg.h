// A sample dialog written the way every editor dialog is: its layout as a table beside a thin
// class. It edits one pin of a symbol in the pin form (mgrUtils::showPin): OK checks the size
// (1 to 1000) and copies the form into the record, Cancel changes nothing, "Edit &Attributes" (501)
// is answered by the caller, which then runs the dialog again.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/dialogs/mgrutils.h"
#include "editor/foundation/gui/dlgmgr.h"

#include <memory>

class libsymdef;
class pindef;

class mgrSamplePin : public dlgMgr, public mgrUtils {
public:
    mgrSamplePin(libsymdef* symbol, pindef* pin);

    int initDialog() override;
    int apply(int id) override;

    // The form as the user left it when OK was accepted.
    const pinFormRecord& record() const { return form_; }
    // How often apply was asked to accept (OK) and to cancel.
    int okChecks = 0;
    int cancelChecks = 0;

private:
    libsymdef* symbol_;
    pindef* pin_;
    pinFormRecord form_;
};

// The sample's template.
const dlglayout::dialogLayout& samplePinLayout();

// A small symbol to show: "IN" (number 1, ERC input), "VCC" (hidden, on net VDD, no PIN or ERC
// attribute), "OUT" (a bubble pointing down, FLOAT "u").
std::unique_ptr<libsymdef> makeSampleSymbol();
