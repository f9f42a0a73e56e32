// Feeds arbitrary bytes to the change-order reader as a backward file, then prepares, describes,
// writes and reports what it read, as a back-annotation does.
#include <cstdint>
#include <string>

#include "editor/eco/ecofile.h"
#include "testsupport/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = testsupport::fuzzScratchFolder("eco_reader_fuzz");
    const std::string input = folder + "/in.eco";
    testsupport::writeFuzzInput(input, data, size);
    {
        trowECOReader reader;
        if (reader.open(input.c_str(), "r") != 0) return 0;
        // The first byte picks the last argument, reduced to 0 through 3, so a byte of 7 gives 3;
        // empty input has no first byte and passes 0.
        reader.read(trowECOReader::backward, size > 0 ? data[0] % 4 : 0);
        reader.close();
        for (const auto& r : reader.all) {
            // Two buffer sizes send the same record through describe with little room and with
            // plenty, so the length bound is exercised as well.
            char small[24], large[512];
            (void)r->describe(small, sizeof small);
            (void)r->describe(large, sizeof large);
            (void)r->compare(reader.all.front().get());
        }
        reader.prepare();
        for (const auto& r : reader.all) {
            // Both lists borrow pointers from reader.all, which keeps ownership, so the records
            // must stay in it until the report is written.
            if (r->automatic) reader.automatic.push_back(r.get());
            else reader.manual.push_back(r.get());
        }
        reader.writeReport((folder + "/out.blg").c_str(), 31253, 31254, 31255, 0);

        trowECOWriter writer(1);
        if (writer.open((folder + "/out.eco").c_str(), "w") == 0) {
            // Clones let writer.all hold records apart from those reader.all owns.
            for (const auto& r : reader.all) writer.all.push_back(r->clone());
            writer.writeAll("*Tellurow backwardECO");
            writer.close();
        }
    }
    return 0;
}
