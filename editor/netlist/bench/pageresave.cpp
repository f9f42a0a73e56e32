// The bench's check that a read keeps what a save writes: every page of a design read and written
// again from the model. Apart from the bench's main file, whose netlist headers and the file
// layer name a message alike.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/foundation/zfile.h"
#include "editor/model/page.h"
#include "editor/netlist/testing/designgen.h"

// Every page read and written again from the model, one after the other into `out`; 0 when each
// is the same bytes as its record in the design file, else the number of the first page that
// differs, -2 when the written file is longer, or an error of the read or write.
int resaveDesign(const std::string& path, const std::string& out) {
    nlgen::openedDesign d;
    if (int rc = d.open(path)) return rc;
    schematic& doc = d.document();
    std::vector<std::pair<long, long>> records;  // offset and length of each page in the file
    {
        zfile written(pathName(out), "w+b");
        for (int n = 1; n <= doc.pageCount(); ++n) {
            page* pg = nullptr;
            if (int rc = doc.loadPage(n, &pg)) return rc;
            if (!pg || !pg->location) return -1;
            records.emplace_back(pg->location->offset, pg->location->length);
            long length = 0;
            if (int rc = pg->write(&written, &length)) return rc;
        }
    }
    std::FILE* design = std::fopen(path.c_str(), "rb");
    std::FILE* again = std::fopen(out.c_str(), "rb");
    int differs = 0;
    for (std::size_t i = 0; design && again && i < records.size() && !differs; ++i) {
        std::string a(static_cast<std::size_t>(records[i].second), '\0'), b(a.size(), '\0');
        std::fseek(design, records[i].first, SEEK_SET);
        const bool read = std::fread(a.data(), 1, a.size(), design) == a.size() &&
                          std::fread(b.data(), 1, b.size(), again) == b.size();
        if (!read || a != b) differs = static_cast<int>(i) + 1;
    }
    if (!design || !again || (!differs && std::fgetc(again) != EOF)) differs = -2;
    if (design) std::fclose(design);
    if (again) std::fclose(again);
    return differs;
}
