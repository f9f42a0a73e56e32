// The package wizard embedded in the symbol wizard (pkgwizpage.h).
#include "editor/symbols/wizards/pkgwizpage.h"

#include "editor/symbols/wizards/descpages.h"

#include "editor/libraries/pkgpins.h"
#include "editor/symbols/sympkgcmds.h"
#include "editor/symbols/wizards/pkgpages.h"

#include <string>
#include <strings.h>

namespace {

std::string nameOf(const libdef* d) { return d && d->entry ? d->entry->name : std::string(); }

// A clone that stays what the pin was: a spacer pin's clone is a spacer pin, never written.
pindef* clonePin(const symWizData& data, const pindef& pin) {
    if (!data.isSpacePin(&pin)) return pin.clone();
    auto* spacer = new wizSpacePin();
    spacer->assign(pin);
    return spacer;
}

}  // namespace

mgrWizIf* embeddedPackagePage(symWizData* data) { return new mgrWizPkgWiz(data, 0); }

mgrWizPkgWiz::mgrWizPkgWiz(symWizData* d, unsigned contextWord) : mgrEmbeddedWiz(d), data(d) {
    context = contextWord;
    if (data->symbol && data->symbol->body) {
        const pindefArray& pins = data->symbol->body->pins;
        for (int i = 0; i < pins.count(); ++i)
            if (const pindef* p = pins.pinAt(i)) savedPins.emplace_back(clonePin(*data, *p));
        pinsSaved = true;
    }
    // The window may be showing the spacer pins selected: they are about to go.
    if (data->state && data->state->currentSymbol() == data->symbol) data->state->clearSelection();
    data->removeSpacePins();
}

mgrWizPkgWiz::~mgrWizPkgWiz() {
    // The sub-wizard's pages point at the package: they go first.
    subWizard.reset();
    if (madePackage_ && data->package == madePackage_.get()) data->package = replacedPackage_;
}

wizMgr* mgrWizPkgWiz::createSubWizard() {
    libsymdef* symbol = data->symbol;
    const std::string symbolName = nameOf(symbol);
    if (!data->package || strcasecmp(nameOf(data->package).c_str(), symbolName.c_str()) != 0) {
        pkgdef* made = nullptr;
        symMakeDefaultPackage(symbolName, symbol, &made, 0);
        madePackage_.reset(made);
        replacedPackage_ = data->package;
        data->package = made;
    } else {
        updatePackagePins(data->package, symbol);
    }
    if (!data->package) return nullptr;
    // Pins come from the symbol: the package pages may add and rename pins only while the symbol
    // has none, as when the symbol editor offers a new package for a symbol.
    const int pins = symbol && symbol->body ? symbol->body->pins.count() : 0;
    pkglib* library = data->state ? data->state->packageLibrary() : nullptr;
    return new pkgWizMgr(data->package, pins ? 0 : 1, library, 1, 1, 1);
}

int mgrWizPkgWiz::subWizardDone(int outcome) {
    if (outcome == wizBack && pinsSaved && data->symbol && data->symbol->body) {
        if (data->state && data->state->currentSymbol() == data->symbol) data->state->clearSelection();
        pindefArray& pins = data->symbol->body->pins;
        for (int i = pins.count() - 1; i >= 0; --i) {
            pindef* p = pins.pinAt(i);
            pins.removeAt(i);
            delete p;
        }
        for (auto& p : savedPins) pins.add(p.release());
        savedPins.clear();
        pinsSaved = false;
        data->symbol->markModified();
        if (data->state) data->state->markSymbolChanged();
    } else if ((outcome == wizNext || outcome == wizFinish) && data->state && data->package &&
               data->state->currentPackage() != data->package) {
        data->state->setPackage(data->package);
        if (madePackage_.get() == data->package) madePackage_.release();
    }
    return 1;
}

// The library the symbol goes into is asked next; the closing page follows it.
mgrWizIf* mgrWizPkgWiz::nextPage() { return new mgrWizSetupLibrary(data); }
