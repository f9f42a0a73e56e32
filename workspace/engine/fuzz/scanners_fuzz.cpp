// libFuzzer target for the dependency scanners, the reference rewriter and the library writers:
// the first byte picks the kind of design file, the rest is the file. It is scanned for its
// dependencies, rewritten with every reference moved elsewhere, and, as a symbol library, its
// whole index is written as a localized library, which the editor's library reader must load.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "editor/libraries/genericlib.h"
#include "workspace/engine/library.h"
#include "workspace/engine/paths.h"
#include "workspace/engine/scanner.h"
#include "workspace/engine/workspace.h"
#include "testsupport/fuzzinput.h"

namespace {

const std::string& scratchFolder() { return testsupport::fuzzScratchFolder("scan-fuzz"); }

void write(const std::string& path, const std::uint8_t* data, std::size_t size) {
    testsupport::writeFuzzInput(path, data, size);
}

const char* const extensions[] = {"sch", "slb", "cir", "lib", "dsl", "do", "nlf", "pca"};

struct moving : InternalFunctionObject {
    bool resolveReference(std::string& path, bool, int) override {
        path = "/moved/" + fileNamePart(path);
        return true;
    }
    bool acceptsItem(fileItem*) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string ws = scratchFolder() + "/ws";
    std::filesystem::remove_all(ws);
    std::filesystem::create_directories(ws + "/sub");
    const std::string ext = extensions[data[0] % 8];
    write(ws + "/f." + ext, data + 1, size - 1);
    // The same bytes as the model index and as a library the file may name.
    write(ws + "/f.MIF", data + 1, size - 1);
    write(ws + "/sub/lib.slb", data + 1, size - 1);
    setLibrarySearchPathText("\"" + ws + "/sub\"");

    DME_Status status;
    workspace* opened = OpenWorkspace(status, ws.c_str());
    if (!opened) std::abort();
    auto* item = dynamic_cast<DesignFileItem*>(opened->findItemByPath(("f." + ext).c_str()));
    if (!item) std::abort();
    dummyCallback quiet;
    item->getFileDependencies(&quiet);
    moving visitor;
    const std::string out = ws + "/out." + ext;
    rewriteReferences(*item, item->pathString(), out, &visitor);

    auto* library = dynamic_cast<LibraryFileItem*>(
        dynamic_cast<DesignWorkspace*>(opened)->addLibraryItem((ws + "/sub/lib.slb").c_str(), nullptr));
    if (library) {
        libraryEntryList* all = entriesOfLibrary(library);
        const std::string local = ws + "/local.slb";
        if (writeSymbolLibrary(local, *all, nullptr)) {
            genericLib check;
            if (check.load(local) != 0) std::abort();
        }
        deleteEntries(*all);
        delete all;
        libraryEntryList models;
        for (libraryIndexEntry* e : library->indexEntries()) models.push_back(new libraryEntry(library, e, "m"));
        writeModelLibrary(ws + "/models.lib", models);
        deleteEntries(models);
    }
    delete opened;
    setLibrarySearchPathText("");
    return 0;
}
