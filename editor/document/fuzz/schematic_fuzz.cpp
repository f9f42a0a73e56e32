// Feeds arbitrary bytes to the schematic reader as a design file: the header and sections, then
// every page the index names, read on demand (with the rescan of a wrong offset), then an autosave
// and a save.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "editor/document/schematic.h"
#include "editor/foundation/zfile.h"
#include "editor/model/symdef.h"
#include "platform/base/atomicfile.h"

namespace {

// One symbol stands for every name, so that the pages' records are read and not only refused.
class anySymbol : public symdef {
public:
    int typeLetter() const override { return 'p'; }
    point origin() const override { return point{}; }
    const pindefArray* pinArray() const override { return nullptr; }
    const attrList* defaultAttributes() const override { return nullptr; }
    void placedBox(box* out, point anchor, int, int) const override {
        *out = box{anchor.x, anchor.y, anchor.x, anchor.y};
    }
};

class fuzzDesign : public schematic {
public:
    symdef* findSymbol(const char*) override {
        static anySymbol symbol;
        return &symbol;
    }
};

const std::string& folder() {
    static std::string dir = [] {
        char pattern[] = "/tmp/schematic-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = folder() + "/in.sch";
    if (plat::writeFileAtomic(path, std::string_view(reinterpret_cast<const char*>(data), size)) != 0) return 0;
    {
        fuzzDesign design;
        const int rc = design.read(path.c_str());
        if (rc == 0 || rc == msgLibNotFound) {
            const int pages = design.pageCount() < 50 ? design.pageCount() : 50;
            for (int n = 1; n <= pages; ++n) {
                page* pg = nullptr;
                design.loadPage(n, &pg);
            }
            design.autosave(".scv", ".xrv", 1);
            design.save((folder() + "/out.sch").c_str());
        }
    }
    zfilePool::destroyAll();
    return 0;
}
