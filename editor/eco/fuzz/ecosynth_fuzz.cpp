// Feeds arbitrary bytes to the synthesis back-annotation as the design's ".cnl" file, on a design
// that knows a part symbol and both port symbols; every other run a second time, so that the
// replacing of earlier pages is taken as well.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "editor/document/schematic.h"
#include "editor/eco/ecosynth.h"
#include "editor/foundation/zfile.h"
#include "editor/model/testing/pagefilefixture.h"
#include "editor/model/testing/testsymbol.h"
#include "testsupport/fuzzinput.h"

namespace {

class fuzzSchematic : public schematic {
public:
    modeltest::symbolMap symbols;
    symdef* findSymbol(const char* name) override { return modeltest::findSymbolIn(symbols, name); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = testsupport::fuzzScratchFolder("eco_synth_fuzz");
    const std::string path = folder + "/d.sch";
    std::remove(path.c_str());
    std::remove((folder + "/d.xrf").c_str());
    testsupport::writeFuzzInput(folder + "/d.cnl", data, size);
    {
        auto design = std::make_unique<fuzzSchematic>();
        modeltest::testSymbol* nand = modeltest::addSymbol(design->symbols, "NAND2", 'p');
        nand->addPin("A", 0, 0, 'h');
        nand->addPin("Y", 40, 5, 'u');
        nand->addDefault("REFDES", "U?");
        modeltest::addSymbol(design->symbols, "global", 'g')->addPin("1", 0, 0, 'h');
        modeltest::addSymbol(design->symbols, "offpage", 'o')->addPin("1", 0, 0, 'h');
        if (design->createNew(path.c_str()) == 0) {
            design->insertPage(1, "user");
            for (int run = 0; run < (size % 2 ? 2 : 1); ++run) {
                MincEcoTranslator t(design.get(), nullptr, "MORIK");
                t.settings.placeX = t.settings.placeY = size > 0 ? 50 + data[0] * 4 : 200;
                t.translate(nullptr);
            }
        }
    }
    zfilePool::destroyAll();
    return 0;
}
