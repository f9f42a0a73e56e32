#include "editor/netlist/docsource.h"

#include <filesystem>
#include <system_error>

#include "editor/document/schematic.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/netlist/schematicaccess.h"
#include "platform/base/nocase.h"

namespace {

constexpr int blankSchematicName = 2529;  // "Blank schematic name"

bool isSchematicName(const char* v) {
    if (!v || !*v || v[0] == '*') return false;
    return plat::equalNoCase(std::filesystem::path(v).extension().string(), ".sch");
}

}  // namespace

std::string besideDesign(const std::string& designFile, const std::string& name) {
    const std::filesystem::path given(name);
    if (given.is_absolute() || designFile.empty()) return std::string();
    std::error_code ec;
    const std::filesystem::path candidate = (std::filesystem::path(designFile).parent_path() / given).lexically_normal();
    return std::filesystem::exists(candidate, ec) ? candidate.string() : std::string();
}

struct documentDesignSource::opened {
    std::unique_ptr<schematic> doc;
    schematic* design = nullptr;
    netlistDesign* view = nullptr;
    ~opened() {
        if (view) releaseNetlistDesign(view);
    }
};

documentDesignSource::documentDesignSource(schematic& top, netlistDesign& topDesign, factory make)
    : top_(top), topDesign_(topDesign), make_(std::move(make)) {}

documentDesignSource::~documentDesignSource() = default;

int documentDesignSource::open(const std::string& file, opened*& out) {
    out = nullptr;
    auto it = opened_.find(file);
    if (it != opened_.end()) {
        out = it->second.get();
        return 0;
    }
    auto o = std::make_unique<opened>();
    if (plat::equalNoCase(file, top_.filePath())) {
        o->design = &top_;
    } else {
        if (file.empty()) return blankSchematicName;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return msgNoSubschematic;
        o->doc.reset(make_ ? make_() : nullptr);
        if (!o->doc) return msgNoSubschematic;
        o->doc->parent = &top_;
        if (int rc = o->doc->read(file.c_str())) return rc;
        o->design = o->doc.get();
        o->view = makeNetlistDesign(*o->doc);
    }
    out = o.get();
    opened_.emplace(file, std::move(o));
    return 0;
}

int documentDesignSource::blocksOf(const std::string& file, std::vector<hierBlockRef>& out) {
    opened* o = nullptr;
    if (int rc = open(file, o)) return rc;
    schematic& d = *o->design;
    for (int n = 1; n <= d.pageCount(); ++n) {
        page* pg = nullptr;
        const int rc = d.loadPage(n, &pg);
        if ((rc && rc != 2809) || !pg) continue;
        typedItemIter<part> it(&pg->parts);
        for (part* p = it.first(); p; p = it.next()) {
            const char* v = p->viewFileName("DEFAULT");
            if (!isSchematicName(v)) continue;
            std::string path = besideDesign(d.filePath(), v);
            if (path.empty()) p->resolveSchematicPath(v, &path);
            std::error_code ec;
            // Found nowhere: named beside the design, where the message says it was looked for.
            if (!std::filesystem::exists(path, ec) && std::filesystem::path(v).is_relative())
                path = (std::filesystem::path(d.filePath()).parent_path() / v).lexically_normal().string();
            char instance[1100] = "";
            p->pathText(instance, sizeof instance, 0);
            out.push_back({path, instance});
        }
    }
    return 0;
}

int documentDesignSource::openDesign(const std::string& file, const std::string&, std::string& instanceText,
                                     netlistDesign*& design) {
    opened* o = nullptr;
    if (int rc = open(file, o)) return rc;
    design = o->view ? o->view : &topDesign_;
    instanceText = sdInstancePathText(*o->design);
    return 0;
}

