// The model-library branch's generation pages: the symbol generator makes a symbol for every model
// of a kind it knows into a temporary "generated" library; the page asks whether to create the
// chosen symbol library when it does not exist, or tells how many generated symbols it already
// holds and whether to replace those.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/symbols/wizards/libpages.h"

#include <string>
#include <vector>

namespace genPageIds {
constexpr int yes = 201;
constexpr int no = 202;
constexpr int counts = 601;
constexpr int createHelp = 53784;
constexpr int replaceHelp = 53783;
constexpr unsigned createPrompt = 28458;   // "Create a new symbol library?"
constexpr unsigned replacePrompt = 28457;  // "Replace existing symbols for intrinsic models?"
}  // namespace genPageIds

// The page base: the library the generated symbols are based on, and the generation itself.
class mgrWizDoAutoGen : public mgrWiz {
public:
    mgrWizDoAutoGen(const char* templateName, int helpContext, symWizData* data, const modelGeneration& run);

    // Makes the generated library anew from the model library; a failure leaves it missing or empty.
    void generateSymbols();
    mgrWizIf* nextPage() override;
    int apply(int id) override;

    symWizData* data;
    modelGeneration run;
    int choice = 0;  // genPageIds::yes or no

    // The create-subcircuit page that follows; null: no page yet.
    static mgrWizIf* (*subcircuitPage)(symWizData* data, const modelGeneration& run);

protected:
    // What the page does before the next page: false when there is none.
    virtual bool beforeNext() = 0;
};

class mgrWizCreateNewSLB : public mgrWizDoAutoGen {
public:
    mgrWizCreateNewSLB(symWizData* data, const modelGeneration& run);
    int initDialog() override;
    int apply(int id) override;

protected:
    bool beforeNext() override;
};

class mgrWizOverWriteSym : public mgrWizDoAutoGen {
public:
    mgrWizOverWriteSym(symWizData* data, const modelGeneration& run);
    int initDialog() override;

    int generated = 0;  // symbols made
    int existing = 0;   // of them, names the target library holds

protected:
    bool beforeNext() override;
};

// The symbol names of a symbol library file (empty when it cannot be read).
std::vector<std::string> symbolLibraryNames(const std::string& path);
// The page the symbol-library page leads to.
mgrWizIf* generationFirstPage(symWizData* data, const modelGeneration& run);
std::vector<dlglayout::dialogLayout> generationPageLayouts();
