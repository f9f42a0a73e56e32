// The package wizard run inside the symbol wizard in the place of one page, after Review Pins. The
// package is made from the symbol's real pins: the spacer pins leave the symbol while the page is
// on the stack, and Back to the pin pages gives them back. A symbol whose name is no longer its
// package's gets a new default package; one that still matches has its package brought in step
// with its pins. Next and Finish make the package the symbol window's.
#pragma once

#include "editor/model/pindef.h"
#include "editor/symbols/wizards/symwizard.h"
#include "editor/symbols/wizards/wizmgr.h"

#include <memory>
#include <vector>

class mgrWizPkgWiz : public mgrEmbeddedWiz {
public:
    // context: 0 when Review Pins makes the page. Keeps clones of the symbol's pins, then removes
    // its spacer pins.
    mgrWizPkgWiz(symWizData* data, unsigned context);
    // A default package made here that the window never took is destroyed, and the wizard's
    // record points at its own package again.
    ~mgrWizPkgWiz() override;

    wizMgr* createSubWizard() override;
    // Back: the symbol gets its saved pins again. Next and Finish: the window's package becomes
    // the wizard's. Always 1.
    int subWizardDone(int outcome) override;
    // The closing page.
    mgrWizIf* nextPage() override;

    symWizData* data;
    // Clones of the symbol's pins as the page found them, spacer pins included (as spacer pins);
    // given back, and emptied, by Back.
    std::vector<std::unique_ptr<pindef>> savedPins;
    bool pinsSaved = false;

private:
    std::unique_ptr<pkgdef> madePackage_;  // a default package made here, until the window takes it
    pkgdef* replacedPackage_ = nullptr;    // the record's package that the default one stands in for
};

// The package page after Review Pins.
mgrWizIf* embeddedPackagePage(symWizData* data);
