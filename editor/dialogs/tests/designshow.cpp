// Sample contents of the dialogs shown on the screen (see designshow.h).
#include "editor/dialogs/tests/designshow.h"

#include "editor/dialogs/finddlg.h"
#include "editor/dialogs/packagedlg.h"
#include "editor/dialogs/setupdlg.h"
#include "editor/tools/analysisset.h"
#include "editor/tools/tooldesc.h"

#include <cstring>
#include <memory>

// Builds one of eight dialogs over made-up records and runs it modally, chosen by a plain name.
// The names listed here and the comparisons in runDesignDialog are kept in step by hand: a name
// added only to the list is offered but answered with false.
const std::vector<std::string>& designDialogNames() {
    static const std::vector<std::string> names = {"find",  "replace", "setup",   "digital-setup",
                                                   "ostle", "tools",   "package", "class-priorities"};
    return names;
}

bool runDesignDialog(const std::string& name) {
    std::unique_ptr<dlgMgr> d;
    searchCriteria criteria;
    criteria.addCriterion("PART", "7400");
    criteria.addCriterion("REFDES", "U1");
    replaceRecord replace = replaceRecord::forCommand(nullptr);
    analysisSetupSet set;
    set.setEnabled(analysisSetupSet::indexTRAN, 1);
    // Derived after TRAN is switched on, so the digital record starts from the same set that the
    // setup dialog gets.
    digitalSetupRecord digital = digitalSetupFrom(set);
    std::strcpy(digital.duration, "1us");
    toolDesc larkspan("LARKSPAN"), pads("PADS");
    larkspan.setExt(".NET");
    larkspan.setEcoExt(".ECO");
    toolsRecord tools;
    // Holds the addresses of the two locals above, which outlive the modal run because it ends
    // before this function returns.
    tools.descriptions = {&larkspan, &pads};
    std::strcpy(tools.layoutFormat, "LARKSPAN");
    std::strcpy(tools.commandLine, "larkspan %f");
    // PLCC is a class without a priority, so the two lists differ on the screen.
    packageRecord package;
    package.classes = {"DIP", "SOIC", "PLCC"};
    package.priorities = {"DIP", "SOIC"};
    if (name == "find") d = std::make_unique<mgrSrch>(&criteria);
    else if (name == "replace") d = std::make_unique<mgrRepl>(&replace, 0);
    else if (name == "setup") d = std::make_unique<mgrSetup>(set, nullptr, analysisRecordDialogs{});
    else if (name == "digital-setup") d = std::make_unique<mgrSetD>(nullptr, &digital);
    else if (name == "ostle") d = std::make_unique<mgrOslCh>();
    else if (name == "tools") d = std::make_unique<mgrTools>(tools);
    else if (name == "package") d = std::make_unique<mgrAnno>(package);
    else if (name == "class-priorities") d = std::make_unique<mgrClassPr>(package);
    else return false;
    // The dialog's own result is dropped: true says only that the name was known and the dialog
    // has closed.
    d->runModalHwnd(0);
    return true;
}
