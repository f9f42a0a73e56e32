// libFuzzer target for what the engine reads of outside data: the start of a file that its name
// classifies (signatures), a checkpoint's description file, and path texts and library lines from
// designs and clipboard payloads. The first byte picks the file's extension; the rest is the file
// and, as text, the path and the library line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "workspace/engine/checkpoint.h"
#include "workspace/engine/paths.h"
#include "workspace/engine/workspace.h"
#include "testsupport/fuzzinput.h"

namespace {

const std::string& scratchFolder() { return testsupport::fuzzScratchFolder("engine-fuzz"); }

void write(const std::string& path, const std::uint8_t* data, std::size_t size) {
    testsupport::writeFuzzInput(path, data, size);
}

const char* const extensions[] = {"sch", "txt", "csd", "dat", "cat", "doc", "adf", "r12"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string ws = scratchFolder() + "/ws";
    std::filesystem::remove_all(ws);
    std::filesystem::create_directories(ws + "/top/chkpoint.001");
    write(ws + "/f." + extensions[data[0] % 8], data + 1, size - 1);
    write(ws + "/top/chkpoint.001/top.dsc", data + 1, size - 1);

    DME_Status status;
    workspace* opened = OpenWorkspace(status, ws.c_str());
    if (!opened) std::abort();
    std::list<fileItem*>* items = opened->getLocalItems();
    for (fileItem* i : *items) {
        // Every file gets a type; none stays unclassified.
        if (i->getFileType().value() == DME_fileTypeEnum::invalid) std::abort();
    }
    delete items;
    delete opened;

    CheckPoint checkpoint(ws + "/top/chkpoint.001");
    if (std::string(checkpoint.getDescription()).size() > 5000) std::abort();

    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string p = text;
    cleanPathSeparators(p);
    std::string again = p;
    cleanPathSeparators(again);
    if (again != p) std::abort();  // cleaning is idempotent
    foldPathDots(p);
    std::string relative = p;
    makePathRelative(relative, "D:/a/b");
    std::string absolute = text;
    makePathAbsolute(absolute, "D:/a/b/");
    (void)countPathComponents(text);
    (void)pathComponent(text, data[0] % 5);
    (void)isPathWithin(text, "D:/a");
    std::string symbol, package;
    splitLibraryLine(text, symbol, package);
    return 0;
}
