// The page file section at design scale: p pages of n parts each (every part joined by a junction
// to a labelled wire, with a port, a text box and page attributes) written one after the other
// into one file, then every page read back from its offset, against a plain copy of the same
// bytes. Usage: editor_model_pagefile_bench [n] [p]   (default 1000 parts on 100 pages)
// The write and the read should each stay within ten times the plain copy. The read runs twice:
// the first pass takes its memory new from the system, the second reuses what the first gave back.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "editor/draw/layers.h"
#include "editor/foundation/zfile.h"
#include "editor/model/attribute.h"
#include "editor/model/bench/benchsupport.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/schgraph.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/pagefilefixture.h"
#include "editor/model/textbox.h"
#include "platform/base/system.h"

namespace {

using modelbench::since;

using modeltest::fileDesign;

void fill(page& pg, fileDesign& d, long n) {
    for (long i = 0; i < n; ++i) {
        const point at{static_cast<int>(100 + (i % 100) * 60), static_cast<int>(100 + (i / 100) * 60)};
        auto* p = modeltest::placeItem(pg, d, new part, "R", at);
        p->setRefdes(("R" + std::to_string(i + 1)).c_str());
        const point from{at.x + 10, at.y};
        wire* w =
            modeltest::addCopper<wire>(pg, d, from, point{at.x + 40, at.y}, ("N" + std::to_string(i + 1)).c_str());
        modeltest::joinItems(pg, from, p, 1, w, -1);
    }
    modeltest::placeItem(pg, d, new port, "GLOBAL", point{0, 0})
        ->attributes->append(attribute::attributeById(ATTR_LABEL, "VCC"));
    box frame{0, 0, 400, 100};
    textbox note("A note on the page\nwith two lines", &frame, LAYER_TEXT2);
    auto* g = new schGraph(&note);
    g->itemId = d.nextItemId();
    g->addToPage(&pg, 0);
    pg.addStandardAttributes();
}

double plainCopy(const std::string& from, const std::string& to) {
    auto t0 = std::chrono::steady_clock::now();
    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (!in || !out) std::exit(1);
    std::vector<char> buffer(1 << 16);
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) std::fwrite(buffer.data(), 1, got, out);
    std::fclose(in);
    std::fclose(out);
    return since(t0);
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 1000;
    const int pageTotal = argc > 2 ? std::atoi(argv[2]) : 100;
    std::string folder = plat::tempFolder() + "/pagefile-bench-XXXXXX";
    if (!::mkdtemp(folder.data())) return 1;
    const std::string path = folder + "/design.sch", copy = folder + "/copy.sch";

    fileDesign design;
    design.pages = pageTotal;
    std::vector<std::unique_ptr<pageLocation>> where;
    std::vector<std::unique_ptr<page>> pages;

    // Each page is made, written and let go in turn (a design saves page by page); only the
    // writing is timed.
    double writeTime = 0;
    {
        zfile out(pathName(path), "w+b");
        for (int i = 0; i < pageTotal; ++i) {
            where.push_back(std::make_unique<pageLocation>());
            where.back()->number = i + 1;
            auto pg = std::make_unique<page>(0, &design, where.back().get());
            fill(*pg, design, n);
            auto t0 = std::chrono::steady_clock::now();
            long at = 0, length = 0;
            out.tell(&at);
            if (int rc = pg->write(&out, &length)) {
                std::fprintf(stderr, "write failed: %d\n", rc);
                return 1;
            }
            where.back()->offset = at;
            where.back()->length = length;
            writeTime += since(t0);
        }
        auto t0 = std::chrono::steady_clock::now();
        out.close();
        writeTime += since(t0);
    }

    // The pages read stay until the time is taken: tearing them down is not reading. The second
    // pass reads into memory the first one gave back: on a machine where touching new memory is
    // dear, the difference between the passes is that cost, not the reading.
    zfile in(pathName(path), "rb");
    long bytes = 0;
    double readTimes[2] = {0, 0};
    for (double& readTime : readTimes) {
        bytes = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < pageTotal; ++i) {
            pageLocation& loc = *where[static_cast<std::size_t>(i)];
            loc.setFile(&in, loc.offset, loc.length);
            bytes += loc.length;
            pages.push_back(std::make_unique<page>(0, &design, &loc));
            if (int rc = pages.back()->read()) {
                std::fprintf(stderr, "read of page %d failed: %d\n", i + 1, rc);
                return 1;
            }
        }
        readTime = since(t0);
        if (pages.back()->junctions.count() != n) std::fprintf(stderr, "junctions lost\n");
        pages.clear();
    }
    double copyTime = plainCopy(path, copy);
    copyTime = std::min(copyTime, plainCopy(path, copy));

    std::printf("%ld parts on %d pages, %ld bytes\n", n * pageTotal, pageTotal, bytes);
    std::printf("plain copy %.4f s, write %.4f s (x%.1f), read %.4f s (x%.1f), read again %.4f s (x%.1f)\n", copyTime,
                writeTime, writeTime / copyTime, readTimes[0], readTimes[0] / copyTime, readTimes[1],
                readTimes[1] / copyTime);
    ::unlink(path.c_str());
    ::unlink(copy.c_str());
    ::rmdir(folder.c_str());
    return 0;
}
