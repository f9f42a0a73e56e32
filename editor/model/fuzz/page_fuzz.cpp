// libFuzzer target for the page reader: any bytes as a page record in a design that knows a few
// symbols, read whole (then written again) and read for its parts and ports alone, and scanned for
// page headers. An odd number of bytes makes a two-page design, an even one a one-page design.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "editor/foundation/zfile.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/symdef.h"
#include "platform/base/system.h"

namespace {

// The folder is made once per process, when the first call initializes the static; later calls
// only append their name to it. mkdtemp writes the final name over the X's in place, so it needs
// the string's own buffer.
std::string scratch(const char* name) {
    static std::string folder = [] {
        std::string templ = plat::tempFolder() + "/model-page-fuzz-XXXXXX";
        char* made = ::mkdtemp(templ.data());
        if (!made) std::abort();
        return std::string(made);
    }();
    return folder + "/" + name;
}

class fuzzSymbol : public symdef {
public:
    int type;
    pindefArray pins;
    attrList defaults;
    explicit fuzzSymbol(int t) : type(t) {}
    // The pin array holds plain pointers, so the symbol deletes the pins that addPin allocated.
    ~fuzzSymbol() override {
        for (int i = 0; i < pins.count(); ++i) delete pins.pinAt(i);
    }
    void addPin(const char* name, int x, int y) {
        auto* p = new pindef(name, 'n', nullptr);
        p->moveTo(point{x, y});
        pins.add(p);
    }
    int typeLetter() const override { return type; }
    point origin() const override { return point{0, 0}; }
    const pindefArray* pinArray() const override { return &pins; }
    const attrList* defaultAttributes() const override { return &defaults; }
    // The box depends on the anchor alone: an anchor at (100, 50) gives 90, 40, 110, 60.
    void placedBox(box* out, point anchor, int, int) const override {
        if (out) *out = box{anchor.x - 10, anchor.y - 10, anchor.x + 10, anchor.y + 10};
    }
};

class fuzzDesign : public designLink {
public:
    std::map<std::string, std::unique_ptr<fuzzSymbol>> symbols;
    std::uint32_t next = 1;
    int pages = 1;

    fuzzDesign() {
        add("R", 'p')->addPin("1", -10, 0);
        symbols["R"]->addPin("2", 10, 0);
        add("BLOCK1", 'p')->addPin("IN", -20, 0);
        add("GLOBAL", 'g')->addPin("1", 0, 0);
        add("OFFPAGE", 'o')->addPin("1", 0, 0);
        add("MARKER", 'e')->addPin("1", 0, 0);
        add("VIEWPOINT", 'v')->addPin("1", 0, 0);
        add("TITLEBLK", 'k');
        add("ODD", 'z');
        add("UNKNOWN", 'p');
    }
    // The map owns the symbol and the returned pointer is only borrowed. Adding a name again would
    // destroy the earlier symbol and leave pointers to it dangling.
    fuzzSymbol* add(const char* name, int type) {
        auto s = std::make_unique<fuzzSymbol>(type);
        fuzzSymbol* made = s.get();
        symbols[name] = std::move(s);
        return made;
    }
    void setModified(int) override { modified = 1; }
    std::uint32_t nextItemId() override { return next++; }
    int pageCount() override { return pages; }
    // A null name is looked up as an empty one, because a std::string cannot be built from null.
    // An unknown name gives null.
    symdef* findSymbol(const char* name) override {
        auto found = symbols.find(name ? name : "");
        return found == symbols.end() ? nullptr : found->second.get();
    }
    void reportAt(unsigned, const char*, int, const point*) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string in = scratch("in.sch"), out = scratch("out.sch");
    // Built anew for each input, so that item ids start at 1 again and no modified mark carries
    // over from the input before.
    fuzzDesign design;
    design.pages = (size & 1) ? 2 : 1;
    {
        // Mode "wb" truncates what the previous input left, and closing the file flushes the bytes
        // before the zfile below opens it.
        std::FILE* f = std::fopen(in.c_str(), "wb");
        if (!f) std::abort();
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    zfile file(pathName(in), "rb");
    {
        pageLocation where;
        where.setFile(&file, 0, static_cast<long>(size));
        page pg(0, &design, &where);
        pg.read();
        zfile written(pathName(out), "w+b");
        long length = 0;
        pg.write(&written, &length);
    }
    {
        // A fresh page keeps the items of the full read out of this partial one; the design, with
        // its id counter, is shared by both.
        pageLocation where;
        where.setFile(&file, 0, static_cast<long>(size));
        page pg(0, &design, &where);
        pg.readPartsAndPorts();
    }
    file.seek(0, SEEK_SET);
    // Length is reset to 0 on each turn, so a call that sets none ends the scan, as does a nonzero
    // result. The guard bounds it at 1000 headers.
    for (int guard = 0; guard < 1000; ++guard) {
        int number = 0;
        long offset = 0, length = 0;
        if (page::scanHeader(&design, &file, &number, &offset, &length) || length <= 0) break;
    }
    return 0;
}
