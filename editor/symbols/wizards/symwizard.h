// The symbol-creation wizard: a wizard whose pages fill one record (`symWizData`) and whose Finish
// saves the symbol (and its package) into the symbol window's libraries, or into a library named on
// its pages; Cancel throws the half-built symbol away.
//
// The wizard works on the symbol window through `symWizardWindow`, the small set of services Finish
// and Cancel need (the window's libraries, current symbol and package, a new or opened library, the
// caption and the view). `symWizardLibraries` gives them with the libraries alone, for a window that
// holds nothing else; the symbol editor's window gives them over its own state.
#pragma once

#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/wizards/wizmgr.h"
#include "runtime/pathname.h"

#include <memory>
#include <string>

// What the wizard needs of a symbol window. The window owns its current symbol and package.
class symWizardWindow {
public:
    virtual ~symWizardWindow() = default;

    virtual symlib* symbolLibrary() = 0;
    // The window's package library; one without a file takes no package on Finish.
    virtual pkglib* packageLibrary() = 0;
    virtual libsymdef* currentSymbol() = 0;
    virtual pkgdef* currentPackage() = 0;
    // The window lets go of its current symbol (or package) and hands it over; it has none then.
    virtual libsymdef* takeSymbol() = 0;
    virtual pkgdef* takePackage() = 0;
    // The window's current symbol (package) becomes the given one, which the window then owns; a
    // different one it held is destroyed.
    virtual void setSymbol(libsymdef* symbol) = 0;
    virtual void setPackage(pkgdef* package) = 0;

    // Fresh empty libraries in the window, without asking.
    virtual void newLibrary() = 0;
    // Opens the symbol library (with its package library) as the window's; 0, or non-zero after the
    // window said why.
    virtual int openLibrary(const std::string& path) = 0;
    // Saves the definition into the window's library: 0 or a message number.
    virtual int savePackage(pkgdef* package) = 0;
    virtual int saveSymbol(libsymdef* symbol) = 0;
    // A new empty symbol becomes the window's current one.
    virtual void newSymbol() = 0;

    virtual void setPartName(const char*) {}
    virtual void markSymbolChanged() {}
    virtual void updateTitle() {}
    virtual void fitView() {}
    virtual void clearSelection() {}
    // Adds the pin of the symbol the window shows to its selection, drawn selected.
    virtual void selectPin(pindef*) {}
    virtual void setStatusText(const char*) {}
    virtual void addRecentFile(const std::string&) {}
};

// The services with the libraries alone: the window's libraries are kept here, opened from and
// written to their files.
class symWizardLibraries : public symWizardWindow {
public:
    symWizardLibraries();
    ~symWizardLibraries() override;

    symlib* symbolLibrary() override { return symbols_.get(); }
    pkglib* packageLibrary() override { return packages_.get(); }
    libsymdef* currentSymbol() override { return symbol_.get(); }
    pkgdef* currentPackage() override { return package_.get(); }
    libsymdef* takeSymbol() override { return symbol_.release(); }
    pkgdef* takePackage() override { return package_.release(); }
    void setSymbol(libsymdef* symbol) override;
    void setPackage(pkgdef* package) override;
    void newLibrary() override;
    int openLibrary(const std::string& path) override;
    int savePackage(pkgdef* package) override;
    int saveSymbol(libsymdef* symbol) override;
    void newSymbol() override;
    void addRecentFile(const std::string& path) override { recentFiles.push_back(path); }

    std::vector<std::string> recentFiles;

private:
    std::unique_ptr<libsymdef> symbol_;
    std::unique_ptr<pkgdef> package_;
    std::unique_ptr<symlib> symbols_;
    std::unique_ptr<pkglib> packages_;
};

// Saves a copy of the package as the library's own definition of its name and writes the library:
// 0 or a message number.
int symWizSavePackage(pkglib& lib, pkgdef* package);

// A pin that only keeps a pin position between the pins the user places; it is never written.
wizSpacePin* newNamedSpacePin(const std::string& name);

// The record every page of the symbol wizard fills in.
struct symWizData {
    symWizardWindow* state = nullptr;
    libsymdef* symbol = nullptr;
    pkgdef* package = nullptr;
    int shapeKind = 0;  // 0 "Rectangular", 1 "Square", 2 "Other"
    char shapeName[100] = {};
    pathName libraryPath;  // the library Finish saves into; empty: the window's
    int fromScratch = 1;
    const char* spacePrefix = "<space";

    // A spacer pin named "<space" and the smallest number no pin of the symbol has, then ">".
    wizSpacePin* newSpacePin() const;
    // Non-zero when the pin's name begins with the spacer prefix (without regard to case).
    int isSpacePin(const pindef* pin) const;
    // The symbol keeps its other pins, in their order; the spacer pins are destroyed.
    void removeSpacePins();
};

// A symbol drawn from scratch, as Finish saves it: PART and MODEL empty take the symbol's name and
// an empty TEMPLATE the subcircuit call of its pins ("X^@REFDES %IN %OUT @MODEL").
void fillScratchAttributes(libsymdef* symbol);

class symCreateWiz : public wizMgr {
public:
    // Without a symbol the wizard makes one with an empty name and owns it until Finish hands it
    // to the window.
    symCreateWiz(symWizardWindow* window, libsymdef* symbol, pkgdef* package);
    ~symCreateWiz() override;

    mgrWizIf* firstPage() override;
    // Saves into the window's libraries or the one named by libraryPath. A library that cannot be
    // made or opened is reported and the wizard stays open with its symbol (0); else 1.
    int finish() override;
    int cancel() override;

    symWizData data;

    // Where the name page's Next leads: the shape page, then the pin pages.
    static mgrWizIf* (*afterNamePage)(symWizData* data);
    // Where the method page's model-library choice leads; null: no page (the method page stays).
    static mgrWizIf* (*modelLibraryPage)(symWizData* data);

private:
    std::unique_ptr<libsymdef> ownSymbol_;
    std::unique_ptr<pkgdef> ownPackage_;
};

// ---- Pages --------------------------------------------------------------------------------------

// Ids of the method page.
namespace partWizIds {
constexpr int fromModels = 201;
constexpr int fromScratch = 202;
constexpr int scratchText = 601;
constexpr int modelsText = 605;
constexpr int help = 53777;
}  // namespace partWizIds

class mgrWizPartWiz : public mgrWiz {
public:
    explicit mgrWizPartWiz(symWizData* data);
    int initDialog() override;
    int apply(int id) override;
    mgrWizIf* nextPage() override;
    int choice = 0;

private:
    void showChoice();
    symWizData* data_;
};

namespace newSymIds {
constexpr int name = 301;
constexpr int description = 302;
constexpr int help = 53763;
}  // namespace newSymIds

class mgrWizNewSym : public mgrWiz {
public:
    explicit mgrWizNewSym(symWizData* data);
    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int apply(int id) override;
    mgrWizIf* nextPage() override;

private:
    symWizData* data_;
};

std::vector<dlglayout::dialogLayout> symbolWizardLayouts();
