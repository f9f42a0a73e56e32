// libFuzzer target for the library reader: any bytes as a library file. The load must end with 0
// or 1050, every live entry's body must read without touching memory it does not own, and a
// loaded library must survive a copy written from it. Every entry is also read as a symbol record
// (pins, attributes, views, graphics, ako links) and the symbols read are written back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

#include "editor/foundation/zfile.h"
#include "editor/libraries/genericlib.h"
#include "editor/libraries/symlib.h"
#include "testsupport/fuzzinput.h"

namespace {

const std::string& scratchFolder() { return testsupport::fuzzScratchFolder("library-fuzz"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = scratchFolder() + "/input.slb";
    testsupport::writeFuzzInput(input, data, size);
    {
        symlib library;
        const int rc = library.load(input);
        if (rc != 0 && rc != 1050) std::abort();
        if (rc == 0) {
            std::string body;
            int cursor = 0;
            for (indexlib* e = library.index().first(cursor); e; e = library.index().next(cursor)) {
                if (e->readBody(body) == 0 && body.size() > static_cast<std::size_t>(size)) std::abort();
                library.index().find(e->name);
            }
            std::vector<std::string> names;
            cursor = 0;
            for (indexlib* e = library.index().first(cursor); e; e = library.index().next(cursor))
                names.push_back(e->name);
            for (const auto& name : names) {
                libsymdef* s = library.loadSymbol(name);
                if (!s) continue;
                box b;
                s->placedBox(&b, point{0, 0}, 1, 900);
                s->markModified();
            }
            library.findByDescription("op&amp \"low", false);
            library.listSymbols('p', true);
            library.getNameList(true, true);
            library.saveAs(scratchFolder() + "/copy.slb");
        }
    }
    zfilePool::destroyAll();
    return 0;
}
