// libFuzzer target for the record readers of the graphic primitives: any bytes as a file of
// records. Each line that begins a primitive record is read by its primitive (which reads on to
// the next record); its display text must come back unchanged through the compact form.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "editor/draw/gprim.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/zfile.h"
#include "platform/base/system.h"

namespace {

const std::string& scratchFile() {
    static std::string path = [] {
        std::string templ = plat::tempFolder() + "/draw-records-fuzz-XXXXXX";
        char* made = ::mkdtemp(templ.data());
        if (!made) std::abort();
        return std::string(made) + "/records.txt";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::FILE* f = std::fopen(scratchFile().c_str(), "wb");
        if (!f) std::abort();
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    zfile file(pathName(scratchFile()), "rb");
    char line[128];
    int err = 0;
    int more = file.readLine(line, sizeof line, &err) != nullptr;
    for (int guard = 0; more && guard < 10000; ++guard) {
        std::unique_ptr<gprim> g(makePrimitiveForRecord(line, 34));
        if (!g) {
            more = file.readLine(line, sizeof line, &err) != nullptr;
            continue;
        }
        int bad = 0;
        more = g->parseRecord(&file, line, sizeof line, &bad);
        box b;
        g->getBounds(&b.x1, &b.y1, &b.x2, &b.y2);
        point p{b.x1, b.y2};
        pickRecord pick;
        g->hitTest(&p, 3, &pick);
        std::string text = g->display.compactText();
        displayRef again;
        again.setLayerDefault(g->display.layerDefault);
        if (!text.empty() && (!again.parseText(text.c_str()) || !(again.effective() == g->display.effective())))
            std::abort();
    }
    return 0;
}
