// The Part menu's remaining commands, File > Print and Export, and the model, stimulus and
// hierarchy commands, on a copy of the libraries' fixture library in a headless symbol window: the
// dialogs and the program's side are scripted, boxes and file choosers answered by the scripted
// responder, the bridge's claims kept in a table.
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>

#include "editor/draw/devices/printer.h"
#include "editor/foundation/cfgstore.h"
#include "editor/libraries/liblist.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/symmodelcmds.h"
#include "editor/symbols/sympartcmds.h"
#include "editor/symbols/sympartedit.h"
#include "editor/symbols/symprintcmds.h"
#include "editor/symbols/tests/symtest.h"
#include "platform/base/system.h"

namespace {

namespace fs = std::filesystem;
using namespace sympartcmd;

class claimTable : public symLibraryHost {
public:
    bool claimFile(const std::string& path) override {
        held.insert(fs::path(path).filename().string());
        return true;
    }
    void releaseFile(const std::string& path) override { held.erase(fs::path(path).filename().string()); }
    int autosaveCheck(const std::string&, const std::string&) override { return 0; }
    int libraryInOpenDesign(const std::string&) override { return 1; }  // no configure offer
    void showStatus(const std::string& text) override { status.push_back(text); }
    std::set<std::string> held;
    std::vector<std::string> status;
};

// The part dialogs answer through the functions the test sets (none: Cancel).
class scriptedParts : public symPartDialogs {
public:
    int removeSymbols(symState*, symlib* lib, libsymdef* current, int* currentRemoved) override {
        *currentRemoved = 0;
        if (toRemove.empty()) return 0;
        indexlib* e = lib->index().find(toRemove);
        if (!e) return 0;
        *currentRemoved = current && current->entry == e ? 1 : 0;
        delete lib->index().markDeleted(e);
        lib->index().namesChanged();
        lib->dirty = 1;
        return 1;
    }
    int editAttributes(symState*, libsymdef*, attrList* working) override {
        return attributes ? attributes(working) : dlgCancel;
    }
    int editDefinition(symState*, symDefinitionRecord* r) override { return definition ? definition(r) : dlgCancel; }
    int editPinList(symState*, libsymdef*, std::vector<pindef*>* pins) override {
        return pinList ? pinList(pins) : dlgCancel;
    }
    int mergeGraphics(symState*, symlib*, symlib* other, std::string* name) override {
        if (merges.empty()) return dlgCancel;
        auto step = merges.front();
        merges.pop_front();
        return step(other, name);
    }
    int runWizard(symState*) override { return ++wizards; }
    std::string toRemove;
    std::function<int(attrList*)> attributes;
    std::function<int(symDefinitionRecord*)> definition;
    std::function<int(std::vector<pindef*>*)> pinList;
    std::deque<std::function<int(symlib*, std::string*)>> merges;
    int wizards = 0;
};

class scriptedOutput : public symOutputDialogs {
public:
    int print(symState*, symlib*, symPrintChoice* c) override {
        offered = *c;
        return printAnswer ? printAnswer(c) : 0;
    }
    int exportSymbols(symState*, symlib*, symExportChoice* c) override { return exportAnswer ? exportAnswer(c) : 0; }
    symPrintChoice offered;
    std::function<int(symPrintChoice*)> printAnswer;
    std::function<int(symExportChoice*)> exportAnswer;
};

class scriptedModels : public symModelHost {
public:
    int chooseModelEdit(symState*, const std::string&, bool found) override {
        foundSeen.push_back(found);
        return choice;
    }
    int editModelText(symState*, const std::string&, const symModelPlace& p, bool, const std::string& saveTo,
                      std::string* saved) override {
        places.push_back(p);
        saveTos.push_back(saveTo);
        *saved = savedName;
        return savedName.empty() ? 0 : 1;
    }
    int schematicPorts(symState*, const std::string& path, std::vector<std::string>* p,
                       std::vector<std::string>* g) override {
        read.push_back(fs::path(path).filename().string());
        *p = ports;
        *g = globals;
        return 0;
    }
    void showCheck(symState*, const std::string& name, const symSchematicCheck& r) override {
        checks.push_back(name);
        lastCheck = r;
    }
    int setUpBlock(symState*, const char* title, std::string* file) override {
        titles.push_back(title);
        *file = blockFile;
        return blockFile.empty() ? 0 : 1;
    }
    int openSchematic(symState*, const std::string& path, const libsymdef&, const std::string& ref,
                      bool isNew) override {
        opened.push_back(path + (isNew ? " new " : " old ") + ref);
        return 1;
    }
    int askModelEditor(symState*, const std::string& library, const std::string& name, bool create) override {
        editorAsks.push_back(fs::path(library).filename().string() + " " + name + (create ? " create" : " get"));
        return editorAnswer;
    }
    int askStimulusEditor(symState*, const std::string& name, const std::string& type, const std::string& file,
                          bool create) override {
        editorAsks.push_back(name + " " + type + " " + file + (create ? " create" : " edit"));
        return editorAnswer;
    }
    int choice = 2;
    int editorAnswer = symmodelcmd::toolMissing;
    std::vector<std::string> editorAsks;
    std::string savedName, blockFile;
    std::vector<bool> foundSeen;
    std::vector<symModelPlace> places;
    std::vector<std::string> saveTos, read, checks, titles, opened, ports, globals;
    symSchematicCheck lastCheck;
};

class SymbolMenuCommands : public symtest::SymbolWindowTest {
protected:
    void SetUp() override {
        SymbolWindowTest::SetUp();
        workingFolder = plat::currentFolder();
        theCfgStore.load(sandbox.file("draftwell.ini", "").c_str(), "Draftworks");
        previousHost = setSymLibraryHost(&host);
        previousParts = setSymPartDialogs(&parts);
        previousOutput = setSymOutputDialogs(&output);
        previousModels = setSymModelHost(&models);
        const std::string types = testsupport::readFile(std::string(SYMBOL_FIXTURES) + "types.slb");
        libPath = sandbox.file("lib.slb", types);
        otherPath = sandbox.file("other.slb", types);
        ASSERT_EQ(0, symOpenLibrary(st, nullptr, libPath.c_str()));
        st->library->backupDirectory = pathName(sandbox.folder("backup").c_str());
    }
    void TearDown() override {
        st->release();
        setSymModelHost(previousModels);
        setSymOutputDialogs(previousOutput);
        setSymPartDialogs(previousParts);
        setSymLibraryHost(previousHost);
        theSymbolLibraries().clear();
        thePackageLibraries().clear();
        plat::setCurrentFolder(workingFolder);
        SymbolWindowTest::TearDown();
    }
    std::string currentName() const { return st->symbol && st->symbol->entry ? st->symbol->entry->name : "-"; }
    // The library as written, read back.
    std::unique_ptr<symlib> readBack(const std::string& path) {
        auto lib = std::make_unique<symlib>();
        EXPECT_EQ(0, lib->load(path));
        return lib;
    }
    int indexOf(const std::string& name) {
        int i = 0, cursor = 0;
        for (indexlib* e = st->library->index().first(cursor); e; e = st->library->index().next(cursor), ++i)
            if (e->name == name) return i;
        return -1;
    }

    claimTable host;
    scriptedParts parts;
    scriptedOutput output;
    scriptedModels models;
    symLibraryHost* previousHost = nullptr;
    symPartDialogs* previousParts = nullptr;
    symOutputDialogs* previousOutput = nullptr;
    symModelHost* previousModels = nullptr;
    std::string workingFolder, libPath, otherPath;
};

// ---- Part menu -------------------------------------------------------------------------------------

// Remove: another symbol goes and the current one stays; the current symbol removed gives a fresh
// one; the saved library no longer has either.
TEST_F(SymbolMenuCommands, RemoveReplacesARemovedCurrentSymbolAndTheSaveDropsThem) {
    ASSERT_EQ(0, symGetSymbol(st, "SA"));
    libsymdef* sa = st->symbol;
    parts.toRemove = "SB";
    symRemoveSymbols(st);
    EXPECT_EQ(sa, st->symbol);
    parts.toRemove = "SA";
    symRemoveSymbols(st);
    EXPECT_EQ("", currentName());
    EXPECT_TRUE(st->ownsSymbol);
    EXPECT_EQ("pin0", st->nextPinName);
    ASSERT_EQ(0, symSaveLibrary(st));
    auto back = readBack(libPath);
    EXPECT_EQ(nullptr, back->loadSymbol("SA"));
    EXPECT_EQ(nullptr, back->loadSymbol("SB"));
    EXPECT_NE(nullptr, back->loadSymbol("SC"));
}

// Save to Library: a copy goes into the chosen library, which is written and released; aimed at
// the library being edited it is File > Save.
TEST_F(SymbolMenuCommands, SaveToLibraryStoresACopyInTheChosenLibrary) {
    ASSERT_EQ(0, symGetSymbol(st, "SA"));
    st->symbol->width = 77;
    st->markSymbolModified();
    responder->onFileDialog(otherPath);
    symSaveToLibrary(st);
    EXPECT_EQ(0u, host.held.count("other.slb"));
    EXPECT_EQ(1u, host.held.count("lib.slb"));
    auto other = readBack(otherPath);
    ASSERT_NE(nullptr, other->loadSymbol("SA"));
    EXPECT_EQ(77, other->loadSymbol("SA")->width);
    EXPECT_NE(nullptr, other->loadSymbol("SB"));  // the rest of the library stays
    EXPECT_EQ(40, readBack(libPath)->loadSymbol("SA")->width);
    EXPECT_TRUE(st->symbolModified());  // the edited library is not written

    st->symbol->width = 78;
    responder->onFileDialog(libPath);
    symSaveToLibrary(st);
    EXPECT_FALSE(st->libraryModified());
    EXPECT_EQ(1u, host.held.count("lib.slb"));
    EXPECT_EQ(78, readBack(libPath)->loadSymbol("SA")->width);
}

// Attributes: OK takes the edited list (1), Cancel changes nothing (0).
TEST_F(SymbolMenuCommands, AttributesTakeTheDialogsListOnlyOnOk) {
    ASSERT_EQ(0, symGetSymbol(st, "SA"));
    libsymdef* sa = st->symbol;
    EXPECT_EQ(0, symEditAttributes(st));
    EXPECT_FALSE(st->symbolModified());
    parts.attributes = [](attrList* l) {
        l->append(attribute::attributeByName("VALUE", "10k"));
        return dlgOk;
    };
    EXPECT_EQ(1, symEditAttributes(st));
    EXPECT_TRUE(st->symbolModified());
    EXPECT_STREQ("10k", sa->attributes.getValueByName("VALUE"));
    EXPECT_STREQ("SA", sa->attributes.getValueByName("PART"));
    ASSERT_EQ(0, symSaveLibrary(st));
    EXPECT_STREQ("10k", readBack(libPath)->loadSymbol("SA")->attributes.getValueByName("VALUE"));
}

// Definition: name, aliases, description and the browser flag stored and saved; a base that does
// not exist is 3225; a kind of another symbol made a symbol of its own keeps its pins and drawing.
TEST_F(SymbolMenuCommands, DefinitionRenamesRebasesAndMakesAKindStandAlone) {
    ASSERT_EQ(0, symGetSymbol(st, "SA"));
    parts.definition = [](symDefinitionRecord* r) {
        EXPECT_EQ("SA", r->name);
        EXPECT_EQ('a', r->type);
        r->name = "SA9";
        r->aliases = {"SAX"};
        r->description = "renamed";
        r->hideInBrowser = 1;
        return dlgOk;
    };
    symEditDefinition(st);
    EXPECT_EQ("SA9", currentName());
    EXPECT_TRUE(st->symbolModified());

    parts.definition = [](symDefinitionRecord* r) {
        r->ako = "NOPE";
        return dlgOk;
    };
    responder->onMessageBox(IDOK, "AKO definition not found: NOPE");
    symEditDefinition(st);
    EXPECT_TRUE(boxShown("AKO definition not found: NOPE"));
    EXPECT_FALSE(st->symbol->isAko());
    ASSERT_EQ(0, symSaveLibrary(st));

    ASSERT_EQ(0, symGetSymbol(st, "OPAMP2"));
    ASSERT_TRUE(st->symbol->isAko());
    parts.definition = [](symDefinitionRecord* r) {
        EXPECT_EQ("OPAMP", r->ako);
        r->ako.clear();
        return dlgOk;
    };
    symEditDefinition(st);
    EXPECT_FALSE(st->symbol->isAko());
    EXPECT_EQ(2, st->symbol->body->pins.count());
    EXPECT_EQ(1u, st->symbol->body->graphics.size());
    ASSERT_EQ(0, symSaveLibrary(st));

    auto back = readBack(libPath);
    libsymdef* renamed = back->loadSymbol("SAX");
    ASSERT_NE(nullptr, renamed);
    EXPECT_EQ("SA9", renamed->entry->name);
    EXPECT_EQ("renamed", renamed->description);
    EXPECT_TRUE(renamed->entry->hidden());
    EXPECT_EQ(nullptr, back->loadSymbol("SA"));
    libsymdef* own = back->loadSymbol("OPAMP2");
    ASSERT_NE(nullptr, own);
    EXPECT_FALSE(own->isAko());
    EXPECT_EQ(2, own->body->pins.count());
    EXPECT_NE(nullptr, own->findPinByName("VCC"));
}

// Pin List: OK replaces the pins by the edited copies; a kind of another symbol keeps its pins.
TEST_F(SymbolMenuCommands, PinListReplacesThePinsUnlessTheSymbolIsAKind) {
    ASSERT_EQ(0, symGetSymbol(st, "OPAMP"));
    parts.pinList = [](std::vector<pindef*>* pins) {
        EXPECT_EQ(2u, pins->size());
        pins->front()->setName("INP");
        return dlgOk;
    };
    symEditPinList(st);
    EXPECT_NE(nullptr, st->symbol->findPinByName("INP"));
    EXPECT_EQ(nullptr, st->symbol->findPinByName("IN"));
    EXPECT_TRUE(st->symbolModified());

    responder->onMessageBox(IDNO, "Save changes");
    ASSERT_EQ(0, symGetSymbol(st, "OPAMP2"));
    pindef* before = st->symbol->body->pins.pinAt(0);
    symEditPinList(st);
    EXPECT_EQ(before, st->symbol->body->pins.pinAt(0));
    EXPECT_FALSE(st->symbolModified());
}

// Get Symbol Graphics: the symbol itself is refused with 3021 and the dialog runs again; the chosen
// symbol's graphics (here of another library, released afterwards) are added and selected.
TEST_F(SymbolMenuCommands, MergeRefusesTheSymbolItselfAndAddsTheChosenGraphics) {
    ASSERT_EQ(0, symGetSymbol(st, "SA"));
    const std::size_t before = st->symbol->body->graphics.size();
    parts.merges.push_back([](symlib*, std::string* n) {
        *n = "sa";
        return dlgOk;
    });
    parts.merges.push_back([](symlib*, std::string*) { return dlgSelectLibrary; });
    parts.merges.push_back([this](symlib* other, std::string* n) {
        EXPECT_NE(nullptr, other);
        EXPECT_EQ(1u, host.held.count("other.slb"));
        *n = "OPAMP";
        return dlgOk;
    });
    responder->onMessageBox(IDOK, sameSymbolText);
    responder->onFileDialog(otherPath);
    symMergeGraphics(st);
    EXPECT_TRUE(boxShown(sameSymbolText));
    EXPECT_EQ(before + 1, st->symbol->body->graphics.size());
    EXPECT_EQ(1u, st->selection.graphics.size());
    EXPECT_EQ(st->symbol->body->graphics.back().get(), st->selection.graphics.front());
    EXPECT_EQ(0u, host.held.count("other.slb"));
    EXPECT_TRUE(st->symbolModified());
}

// Symbol Wizard: after the library's question a new symbol, then the wizard; Cancel stops first.
TEST_F(SymbolMenuCommands, SymbolWizardStartsOnANewSymbolAfterTheLibraryQuestion) {
    ASSERT_EQ(0, symGetSymbol(st, "SA"));
    st->symbol->width = 50;
    st->markSymbolModified();
    ASSERT_EQ(0, symStoreSymbol(st));
    responder->onMessageBox(IDCANCEL, "Save changes to library");
    symStartWizard(st);
    EXPECT_EQ(0, parts.wizards);
    EXPECT_EQ("SA", currentName());
    responder->onMessageBox(IDNO, "Save changes to library");
    symStartWizard(st);
    EXPECT_EQ(1, parts.wizards);
    EXPECT_EQ("", currentName());
    EXPECT_NE(nullptr, st->package.get());
}

// ---- Print and Export ------------------------------------------------------------------------------

// Export: Cancel leaves no "complete"; chosen entries go into the chosen file; a file that cannot
// be written is reported and never called complete.
TEST_F(SymbolMenuCommands, ExportWritesTheChosenSymbolsAndSaysCompleteOnlyThen) {
    symExportDxf(st);
    ASSERT_FALSE(host.status.empty());
    EXPECT_EQ(symprintcmd::exportingText, host.status.front());
    EXPECT_EQ("", host.status.back());

    const int sa = indexOf("SA"), sb = indexOf("SB");
    output.exportAnswer = [&](symExportChoice* c) {
        symChooseEntry(c->selection, sa);
        symChooseEntry(c->selection, sb);
        c->content = symbolContent{};
        return 1;
    };
    const std::string out = sandbox / (std::string(160, 's') + ".dxf");  // no length limit
    responder->onFileDialog(out);
    host.status.clear();
    EXPECT_EQ(1, symExportDxf(st));
    EXPECT_EQ(symprintcmd::exportCompleteText, host.status.back());
    std::ifstream written(out);
    const std::string dxf((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, dxf.find("EOF"));

    const std::string bad = (fs::path(sandbox / "no-such-folder") / "x.dxf").string();
    responder->onFileDialog(bad);
    responder->onMessageBox(IDOK, bad);
    host.status.clear();
    EXPECT_EQ(0, symExportDxf(st));
    EXPECT_TRUE(boxShown(bad));
    EXPECT_EQ("", host.status.back());
}

// The selection bits of a dialog: bit (i mod 8) of byte (i div 8).
TEST(SymbolPrintChoice, EntryBits) {
    std::vector<unsigned char> bits;
    for (int i : {0, 9, 17}) symChooseEntry(bits, i);
    EXPECT_EQ((std::vector<unsigned char>{0x01, 0x02, 0x02}), bits);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(i == 0 || i == 9 || i == 17, symEntryChosen(bits, i)) << i;
    EXPECT_FALSE(symEntryChosen(bits, 100));
    EXPECT_FALSE(symEntryChosen(bits, -1));
}

// The pages of a PDF file: its page objects ("/Type /Page", not "/Pages"); -1 when unreadable.
int pdfPages(const std::string& pdf) {
    std::ifstream in(pdf, std::ios::binary);
    if (!in) return -1;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(
        std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()));
}

// Print: the record comes from the configuration; the chosen symbols print one fitted page each
// into the printer's PDF file, one that cannot be read is reported and skipped; only the answers
// that changed are written back.
TEST_F(SymbolMenuCommands, PrintWritesAPagePerChosenSymbolAndKeepsChangedAnswers) {
    std::string types = testsupport::readFile(libPath);
    types.replace(types.find("*symbol SB"), 10, "*symbox SB");  // same length: the index stays right
    const std::string broken = sandbox.file("broken.slb", types);
    st->release();
    ASSERT_EQ(0, symOpenLibrary(st, nullptr, broken.c_str()));
    installPrinterSettings(0)->release();
    const std::string pdf = sandbox / "symbols.pdf";
    printerName printer{"PDF Printer", "pdf", pdf};
    setProgramPrinterChoice(&printer);
    const int sa = indexOf("SA"), sb = indexOf("SB"), sc = indexOf("SC");
    responder->onMessageBox(IDOK, "reading symbol SB");
    output.printAnswer = [&](symPrintChoice* c) {
        c->currentOnly = 0;
        symChooseEntry(c->selection, sa);
        symChooseEntry(c->selection, sb);
        symChooseEntry(c->selection, sc);
        c->scaleType = 1;
        c->margins[0] = "0.75";
        return 1;
    };
    symPrintSymbols(st);
    setProgramPrinterChoice(nullptr);
    EXPECT_EQ(2, output.offered.scaleType);
    EXPECT_EQ("200", output.offered.zoom);
    EXPECT_EQ("0.50", output.offered.margins[3]);
    EXPECT_EQ(1, output.offered.currentOnly);
    EXPECT_EQ(1, cfg_symPrtscaletype.value);
    EXPECT_STREQ("0.75", cfg_symPrtmargleft.value);
    EXPECT_TRUE(cfg_symPrtmargleft.changed);
    EXPECT_FALSE(cfg_symPrtmargright.changed);  // "0.50" as offered: not written
    EXPECT_TRUE(boxShown("reading symbol SB"));
    EXPECT_EQ(2, pdfPages(pdf));
}

// ---- Model, stimulus, hierarchy --------------------------------------------------------------------

TEST(SymbolModelSearch, FindsModelsAndSubcircuitsByNameInFileOrder) {
    const std::string lib = std::string(SYMBOL_FIXTURES) + "models.lib";
    const struct {
        const char* name;
        int line;
    } cases[] = {{"D1", 2}, {"Q2N", 3}, {"mn1", 8}, {"buf", 11}, {"NOSUCH", 0}, {"IN", 0}};
    for (const auto& c : cases) {
        const symModelPlace p = symFindModel({"/no/such/file", lib}, c.name);
        EXPECT_EQ(c.line, p.line) << c.name;
        EXPECT_EQ(c.line ? lib : "", p.file) << c.name;
    }
}

TEST(SymbolSchematicCheck, PinsMatchPortsAndHiddenPinsMatchGlobals) {
    libsymdef sym("S", nullptr, nullptr);
    sym.body = std::make_shared<symbolBody>();
    for (const char* n : {"A", "B", "VCC", "GND"}) sym.body->pins.add(new pindef(n, 'n', nullptr));
    sym.body->pins.pinAt(2)->hidden = 1;
    sym.body->pins.pinAt(3)->hidden = 1;
    const symSchematicCheck r = symCompareWithSchematic(sym, {"a", "C", "VCC"}, {"gnd", "VEE"});
    EXPECT_EQ((std::vector<std::string>{"B"}), r.visiblePins);
    EXPECT_EQ((std::vector<std::string>{"VCC"}), r.hiddenPins);
    EXPECT_EQ((std::vector<std::string>{"C", "VCC"}), r.interfacePorts);
    EXPECT_EQ((std::vector<std::string>{"VEE"}), r.globalPorts);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(symCompareWithSchematic(sym, {"A", "B"}, {"VCC", "GND"}).ok());
}

// Model: no MODEL value is 3026; a model found in the library's ".lib" is edited as text and the
// MODEL attribute becomes the symbol's own; the model editor is not there and changes nothing.
TEST_F(SymbolMenuCommands, ModelIsFoundInTheModelLibraryAndEditedAsText) {
    ASSERT_EQ(0, symGetSymbol(st, "SA"));
    responder->onMessageBox(IDOK, symmodelcmd::noModelNameText);
    symEditModel(st);
    EXPECT_TRUE(boxShown(symmodelcmd::noModelNameText));

    const std::string modelLib = (fs::path(libPath).replace_extension(".lib")).string();
    std::ofstream(modelLib) << "* models\n.model QX npn(BF=100)\n";
    libsymdef* sa = st->symbol;
    sa->attributes.append(attribute::attributeById(ATTR_MODEL, "qx"));
    st->markSymbolModified();
    ASSERT_EQ(0, symStoreSymbol(st));
    models.choice = symmodelcmd::chooseText;
    models.savedName = "QX";
    symEditModel(st);
    ASSERT_EQ(1u, models.places.size());
    EXPECT_EQ(modelLib, models.places[0].file);
    EXPECT_EQ(2, models.places[0].line);
    EXPECT_EQ(modelLib, models.saveTos[0]);
    EXPECT_STREQ("QX", st->symbol->attributes.getValueById(ATTR_MODEL));
    EXPECT_TRUE(st->symbolModified());

    // Not found: the question; No stops; the editor choice only says it is not there.
    ASSERT_EQ(0, symStoreSymbol(st));
    st->symbol->attributes.findById(ATTR_MODEL)->setValue("QNEW");
    responder->onMessageBox(IDNO, "Model doesn't exist");
    symEditModel(st);
    EXPECT_EQ(1u, models.foundSeen.size());
    models.choice = symmodelcmd::chooseEditor;
    responder->onMessageBox(IDYES, "Model doesn't exist");
    responder->onMessageBox(IDOK, symmodelcmd::modelEditorMissingText);
    symEditModel(st);
    EXPECT_EQ((std::vector<bool>{true, false}), models.foundSeen);
    EXPECT_TRUE(boxShown(symmodelcmd::modelEditorMissingText));
}

// The model editor chosen: it is asked to get a found model from its file or to make a new one in
// the model library; only when it took the request does MODEL become the symbol's own again, and
// a failure the link reported itself adds no box of its own.
TEST_F(SymbolMenuCommands, ModelEditorIsAskedForTheFoundOrNewModelAndOnlyATakenRequestChangesTheSymbol) {
    ASSERT_EQ(0, symGetSymbol(st, "SA"));
    std::ofstream(fs::path(libPath).replace_extension(".lib")) << "* models\n.model QX npn(BF=100)\n";
    st->symbol->attributes.append(attribute::attributeById(ATTR_MODEL, "qx"));
    st->markSymbolModified();
    ASSERT_EQ(0, symStoreSymbol(st));
    models.choice = symmodelcmd::chooseEditor;
    struct editorCase {
        const char* model;
        int answer;
        const char* asked;
        bool modified;
    };
    const editorCase cases[] = {
        {"qx", symmodelcmd::toolTook, "lib.lib qx get", true},
        {"qx", symmodelcmd::toolFailed, "lib.lib qx get", false},
        {"QNEW", symmodelcmd::toolTook, "lib.lib QNEW create", true},
    };
    for (const editorCase& c : cases) {
        ASSERT_EQ(0, symStoreSymbol(st));
        st->symbol->attributes.findById(ATTR_MODEL)->setValue(c.model);
        models.editorAsks.clear();
        models.editorAnswer = c.answer;
        const bool isNew = std::string(c.model) == "QNEW";
        if (isNew) responder->onMessageBox(IDYES, "Model doesn't exist");
        const std::size_t boxes = responder->boxes().size();
        symEditModel(st);
        EXPECT_EQ((std::vector<std::string>{c.asked}), models.editorAsks) << c.model << " " << c.answer;
        EXPECT_EQ(c.modified, st->symbolModified()) << c.model << " " << c.answer;
        EXPECT_EQ(boxes + (isNew ? 1 : 0), responder->boxes().size()) << "no box of the command's own";
    }
}

// Stimulus: an empty STIMULUS is asked for and kept; the stimulus editor's absence is said.
TEST_F(SymbolMenuCommands, StimulusAsksForAnEmptyNameAndKeepsIt) {
    ASSERT_EQ(0, symGetSymbol(st, "SA"));
    symEditStimulus(st);  // no STIMULUS: nothing
    EXPECT_FALSE(st->symbolModified());
    st->symbol->attributes.append(attribute::attributeById(ATTR_STIMULUS, ""));
    responder->onDialog("DLGEDIT1").type(301, "CLK").press(IDOK);
    responder->onMessageBox(IDOK, symmodelcmd::stimulusEditorMissingText);
    symEditStimulus(st);
    EXPECT_STREQ("CLK", st->symbol->attributes.getValueById(ATTR_STIMULUS));
    EXPECT_TRUE(st->symbolModified());
}

// Stimulus: the stimulus editor is asked for the stimulus where the stimulus files along the
// library search path define it, else in the user's file of the current folder, made there when
// it is in neither; the type is STIMTYPE's, "ANALOG" without it.
TEST_F(SymbolMenuCommands, StimulusIsSoughtInTheLibrariesThenTheUsersFile) {
    sandbox.folder("stim");
    sandbox.file("stim/clocks.stl", ".stimulus CLK DIGITAL\n.stimulus VIN ANALOG\n");
    const std::string settings = sandbox.file(
        "Kelbor.ini", "[KELBOR]\nLIBPATH=" + (sandbox / "stim") + "\n[KELBOR NETLIST]\nLINE1=.stmlib \"clocks.stl\"\n");
    theCfgStore.load(settings.c_str(), "Draftworks");
    const std::string work = sandbox.folder("work");
    ASSERT_TRUE(plat::setCurrentFolder(work));
    std::ofstream(fs::path(work) / symmodelcmd::userStimulusFile) << ".stimulus MINE ANALOG\n";
    ASSERT_EQ(0, symGetSymbol(st, "SA"));
    st->symbol->attributes.append(attribute::attributeById(ATTR_STIMULUS, "x"));
    models.editorAnswer = symmodelcmd::toolTook;
    const std::string userFile = (fs::path(work) / "user.stl").string();
    struct stimulusCase {
        const char* name;
        const char* type;  // STIMTYPE, "" for none
        std::string asked;
    };
    const stimulusCase cases[] = {
        {"CLK", "DIGITAL", "CLK DIGITAL " + (sandbox / "stim/clocks.stl") + " edit"},
        {"VIN", "", "VIN ANALOG " + (sandbox / "stim/clocks.stl") + " edit"},
        {"MINE", "", "MINE ANALOG " + userFile + " edit"},
        {"CLK", "ANALOG", "CLK ANALOG " + userFile + " create"},
        {"NEW", "", "NEW ANALOG " + userFile + " create"},
    };
    for (const stimulusCase& c : cases) {
        st->symbol->attributes.findById(ATTR_STIMULUS)->setValue(c.name);
        if (attribute* t = st->symbol->attributes.findById(ATTR_STIMTYPE)) st->symbol->attributes.deleteOne(t);
        if (*c.type) st->symbol->attributes.append(attribute::attributeById(ATTR_STIMTYPE, c.type));
        models.editorAsks.clear();
        const std::size_t boxes = responder->boxes().size();
        symEditStimulus(st);
        EXPECT_EQ((std::vector<std::string>{c.asked}), models.editorAsks) << c.name;
        EXPECT_EQ(boxes, responder->boxes().size()) << c.name << ": taken, nothing to say";
    }
    cfgStore::reset();
}

// Check Schematic: each view's schematic on its own; a missing one is 3009; Push without views asks
// for a block and opens a new schematic beside the library.
TEST_F(SymbolMenuCommands, CheckAndPushWorkOnTheViewsSchematics) {
    ASSERT_EQ(0, symGetSymbol(st, "SA"));
    libsymdef* sa = st->symbol;
    std::ofstream(sandbox / "one.sch") << "x";
    sa->setView("DEFAULT", "one");
    sa->setView("OTHER", "missing");
    models.ports = {"A"};
    responder->onMessageBox(IDOK, symmodelcmd::schematicOkText);
    responder->onMessageBox(IDOK, "Cannot find schematic: missing");
    symCheckSchematic(st);
    EXPECT_EQ((std::vector<std::string>{"one.sch"}), models.read);
    EXPECT_TRUE(boxShown(symmodelcmd::schematicOkText));
    EXPECT_TRUE(boxShown("Cannot find schematic: missing"));
    models.ports = {"A", "EXTRA"};
    responder->onMessageBox(IDOK, "Cannot find schematic: missing");
    symCheckSchematic(st);
    ASSERT_EQ(1u, models.checks.size());
    EXPECT_EQ((std::vector<std::string>{"EXTRA"}), models.lastCheck.interfacePorts);

    ASSERT_EQ(0, symGetSymbol(st, "SB"));
    models.blockFile = "blk";
    symPushIntoSchematic(st);
    EXPECT_EQ((std::vector<std::string>{symmodelcmd::pushTitle}), models.titles);
    EXPECT_STREQ("blk", st->symbol->defaultView());
    ASSERT_EQ(1u, models.opened.size());
    EXPECT_EQ((fs::path(libPath).parent_path() / "blk.sch").string() + " new ?", models.opened[0]);
}

}  // namespace
