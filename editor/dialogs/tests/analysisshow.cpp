// Sample records of the analysis dialogs shown on the screen (see analysisshow.h).
#include "editor/dialogs/tests/analysisshow.h"

#include "editor/dialogs/analysisdlg.h"
#include "editor/foundation/gui/foundation_resources.h"

#include <memory>

// Runs one analysis dialog, chosen by a string key, over records that are built afresh on each
// call. Most dialogs receive pointers into those local records and run modally before the function
// returns, so the records stay alive for the whole run. A key in the names list works only if the
// if chain below has a branch spelled the same way, so both have to be changed together. Nothing
// is kept between calls except the names and the registrations.
const std::vector<std::string>& analysisDialogNames() {
    static const std::vector<std::string> names = {
        "ac-noise",          "transient",   "dc-sweep",    "dc-nested",       "parametric",        "monte-carlo",
        "save-bias",         "load-bias",   "options",     "digital-options", "global-parametric", "temperature",
        "transfer-function", "bias-detail", "ostle-setup", "sensitivity",     "impl-advanced",     "advanced-setup"};
    return names;
}

bool runAnalysisDialog(const std::string& name) {
    registerFoundationResources();  // the one-line text template of Load Bias Point
    registerAnalysisDialogs();
    analysisSetupSet set;
    analysisSetupAC ac;
    ac.sweepType = 3;
    ac.texts[0] = "101";
    ac.texts[1] = "10";
    ac.texts[2] = "1meg";
    analysisSetupTRAN tran;
    tran.texts[0] = "20ns";
    tran.texts[1] = "1ms";
    // Block 0 is the record of "dc-sweep" and block 1, left as constructed, that of "dc-nested".
    analysisSetupDC dc;
    dc.blocks[0].texts[0] = "V1";
    dc.blocks[0].texts[4] = "0";
    dc.blocks[0].texts[5] = "5";
    dc.blocks[0].texts[6] = "0.1";
    // Two keys use this record: "parametric" edits only its block through mgrDC, while
    // "global-parametric" gets the whole record.
    analysisSetupPARAM param;
    param.block.variable = 4;
    param.block.texts[0] = "RVAL";
    analysisSetupMC mc;
    mc.texts[0] = "100";
    mc.texts[1] = "V(out)";
    analysisSetupSBIAS sbias;
    sbias.texts[1] = "dc.bias";
    analysisSetupLBIAS lbias;
    lbias.fileName = "run.bias";
    analysisSetupOPTIONS options;
    analysisSetupIMPL impl;
    analysisSetupTEMP temp;
    analysisSetupTF tf;
    tf.outputVariable = "V(out)";
    analysisSetupOP op;
    analysisSetupOstle ostle;
    analysisSetupSENS sens;
    // Declared after the records, so it is destroyed before them and never outlives what it points
    // to.
    std::unique_ptr<dlgMgr> d;
    if (name == "ac-noise") d = std::make_unique<mgrACNoi>(&ac);
    else if (name == "transient") d = std::make_unique<mgrTran>(&tran);
    else if (name == "dc-sweep") d = std::make_unique<mgrDC>(&dc.blocks[0], 'd');
    else if (name == "dc-nested") d = std::make_unique<mgrDC>(&dc.blocks[1], 'n');
    else if (name == "parametric") d = std::make_unique<mgrDC>(&param.block, 'p');
    else if (name == "monte-carlo") d = std::make_unique<mgrMonte>(&mc);
    else if (name == "save-bias") d = std::make_unique<mgrSBias>(&sbias);
    else if (name == "load-bias") d = std::make_unique<mgrLBias>(&lbias);
    else if (name == "options") d = std::make_unique<mgrOpt>(&options);
    else if (name == "digital-options") d = std::make_unique<mgrDOpts>(&options, &impl);
    else if (name == "global-parametric") d = std::make_unique<mgrDPara>(&param);
    else if (name == "temperature") d = std::make_unique<mgrTemp>(&temp);
    else if (name == "transfer-function") d = std::make_unique<mgrTF>(&tf);
    else if (name == "bias-detail") d = std::make_unique<mgrOP>(&op);
    else if (name == "ostle-setup") d = std::make_unique<mgrOstle>(&ostle);
    else if (name == "sensitivity") d = std::make_unique<mgrSENS>(&sens);
    else if (name == "impl-advanced") d = std::make_unique<mgrIMPL>(&impl);
    else if (name == "advanced-setup") d = std::make_unique<mgrDAdv>(nullptr, set, analysisRecordDialogs{});
    else return false;
    // The dialog's own result is dropped: true says only that the key was known, not that OK was
    // pressed.
    d->runModalHwnd(0);
    return true;
}
