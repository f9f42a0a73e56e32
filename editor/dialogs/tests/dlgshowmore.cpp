// The library entry and symbol editor dialogs for the show program (see dlgshowmore.h).
#include "editor/dialogs/tests/dlgshowmore.h"

#include "editor/dialogs/attrlistdlg.h"
#include "editor/dialogs/libbrowsedlg.h"
#include "editor/dialogs/libentrydlg.h"
#include "editor/dialogs/symdefdlg.h"
#include "editor/dialogs/tests/sampledlg.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

namespace {

// A small library in the temporary folder, removed again when the dialog was shown.
struct shownLibrary {
    // The process id in the name keeps two show programs running at once from writing and removing
    // each other's file.
    std::string path;
    symlib lib;
    // Writes an index of "symloc" lines followed by the symbol bodies, then loads the file. An
    // index field is a name, optionally with an alias after a comma or a base after a colon.
    shownLibrary() {
        path = (std::filesystem::temp_directory_path() / ("dlgshow-" + std::to_string(::getpid()) + ".slb")).string();
        const char* names[] = {"R,RES", "C", "L", "R2:R", "NAND2", "IC/74"};
        std::string index, bodies;
        for (const char* field : names) {
            const std::string f = field;
            // "R,RES" gives R and "R2:R" gives R2. "IC/74" has neither mark, so find_first_of
            // returns npos and substr keeps the whole field.
            const std::string name = f.substr(0, f.find_first_of(",:"));
            const std::string body = f.find(':') != std::string::npos
                                         ? "*symbol " + name + " ako R\nd variant\n@type p\n@attributes\n"
                                         : "*symbol " + name + "\nd " + name +
                                               " part\n@type p\n@attributes\n@pins\n"
                                               "@graphics 40 20 0 10 10\n";
            // The offset is taken before the body is appended, so it counts from the first body
            // and not from the start of the file. R's body has 69 characters, which gives "symloc
            // R,RES 0 69" and then "symloc C 69 69".
            index += "symloc " + f + " " + std::to_string(bodies.size()) + " " + std::to_string(body.size()) + "\n";
            bodies += body;
        }
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before load reads it.
        std::ofstream(path) << "*version 16.6 0\n@index\n" << index << bodies;
        lib.load(path);
    }
    ~shownLibrary() { std::filesystem::remove(path); }
};

}  // namespace

// Sets up the data for all the dialogs first, then chooses one lambda by name. The lambdas refer
// to these locals, so show has to run them before it returns and the clean-up below must stay
// after it.
bool showMoreDialogs(const std::string& which,
                     const std::function<void(const std::string&, const std::function<void()>&)>& show) {
    // Declared first and so destroyed last: the library outlives the records and the list that
    // point to it.
    shownLibrary shown;
    symlib* lib = &shown.lib;
    std::function<void()> run;
    symbolDefinitionRecord definition{"NAND2", nullptr, "two-input nand", "", 'p', 0};
    definition.aliases = std::make_unique<std::vector<std::string>>(std::vector<std::string>{"NAND", "ND2"});
    symbolPrintRecord print;
    symbolExportOptions options;
    attrList attributes;
    attributes.append(attribute::attributeByName("REFDES", "U?"));
    attributes.append(attribute::attributeByName("VALUE", "10k"));
    attributeHolder holder{&attributes, 100, 'h', 'l', 'n'};
    std::unique_ptr<libsymdef> symbol = makeSampleSymbol();
    pindefArray copies;
    // The pin list dialog gets clones beside the symbol itself, so the two do not share pin
    // objects. The clones belong to this function, which deletes them below.
    for (int i = 0; i < symbol->body->pins.count(); ++i) copies.add(symbol->body->pins.pinAt(i)->clone());
    pinFormRecord form;
    curlibs list;
    list.libraries = {lib};
    partRequest request;
    request.libraries = &list;
    request.part = "C";

    if (which == "get-part") run = [&] { runAndDelete(new mgrParts(lib)); };
    else if (which == "copy-part") run = [&] { runAndDelete(new mgrCpSym(lib, nullptr, nullptr, 0, 0, 0)); };
    else if (which == "remove") run = [&] { runAndDelete(new mgrDel(lib, nullptr)); };
    else if (which == "merge") run = [&] { runAndDelete(new mgrMerge(lib, nullptr)); };
    else if (which == "export") run = [&] { runAndDelete(new mgrExpt(lib)); };
    else if (which == "import") run = [&] { runAndDelete(new mgrImpt(lib, ".sym", nullptr, nullptr)); };
    else if (which == "browser") run = [&] { runAndDelete(new mgrGetp(&request, "Library Browser", 0)); };
    else if (which == "definition") run = [&] { runAndDelete(new mgrDesc(&definition)); };
    else if (which == "add-text") run = [&] { runAndDelete(new mgrAddTx(nullptr)); };
    else if (which == "print") run = [&] { runAndDelete(new mgrPrSym(lib, &print)); };
    else if (which == "symbols-export") run = [&] { runAndDelete(new mgrSymExport(lib, &options)); };
    else if (which == "attributes") run = [&] { runAndDelete(new mgrAlist(&holder, nullptr)); };
    else if (which == "pin-list") run = [&] { runAndDelete(new mgrPlist(&form, &copies, symbol.get())); };
    if (run) show(which, run);
    // The list holds a pointer to a library that is a member of a local, not a heap object, so it
    // is emptied before it goes out of scope.
    list.libraries.clear();
    attributes.deleteAll(0);
    for (int i = 0; i < copies.count(); ++i) delete copies.pinAt(i);
    // The attribute dialogs are asked only when no name matched here, so the result is false only
    // if neither function knows the name.
    return run ? true : showAttributeDialogs(which, show);
}
