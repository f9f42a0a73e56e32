#include "editor/netlist/schematicdesign.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "editor/model/partdata.h"
#include "editor/model/symitems.h"
#include "editor/netlist/docsource.h"
#include "editor/netlist/netlistwalk.h"
#include "editor/netlist/schematicaccess.h"
#include "runtime/list2p.h"

std::string packageViewAdapter::defaultPackageType() const {
    std::string list = view_.packageTypeList();
    const std::size_t comma = list.find(',');
    if (comma != std::string::npos) list.erase(comma);
    return list;
}

std::vector<std::string> packageViewAdapter::gateTypes(const std::string& pkgType) const {
    return view_.gateTypesOf(pkgType.c_str());
}

bool packageViewAdapter::hasPackageTypes() const { return !view_.packageTypeList().empty(); }

int packageViewAdapter::gateOfPin(const std::string& pkgType, const std::string& gateType, const std::string& pin,
                                  std::string& gate) const {
    return view_.gateOfPinNumber(pkgType.c_str(), gateType.c_str(), pin.c_str(), &gate);
}

std::vector<std::string> packageViewAdapter::sharedPins(const std::string& pkgType) const {
    return view_.sharedPinsOf(pkgType.c_str());
}

bool packageViewAdapter::hasPackageType(const std::string& pkgType) const {
    const std::string list = view_.packageTypeList();
    if (list.empty()) return true;  // a package without a type list cannot refuse one
    std::size_t from = 0;
    while (from <= list.size()) {
        std::size_t end = list.find(',', from);
        if (end == std::string::npos) end = list.size();
        if (plat::equalNoCase(std::string_view(list).substr(from, end - from), pkgType)) return true;
        from = end + 1;
    }
    return false;
}

int packageViewAdapter::pinNumberOf(const std::string& pkgType, const std::string& gate, const std::string& pinName,
                                    const std::string& gateType, std::string& number) const {
    return view_.pinNumberFor(pkgType.c_str(), gate.c_str(), pinName.c_str(), gateType.c_str(), &number);
}

int packageViewAdapter::gateCount() const {
    std::vector<std::string> gates;
    return view_.gatesOf("", &gates) == 0 ? static_cast<int>(gates.size()) : 0;
}

std::vector<std::string> packageViewAdapter::packagePinNumbers(const std::string& pkgType) const {
    return view_.pinNumbersOf(pkgType.c_str());
}

int packageViewAdapter::gatesOf(const std::string& gateType, std::vector<std::string>& gates) const {
    gates.clear();
    return view_.gatesOf(gateType.c_str(), &gates);
}

std::string packageViewAdapter::libraryFile() const { return view_.libraryPath(); }

const netlistPackage* schematicNetlistDesign::packageOf(const part* p) const {
    if (!p || !p->packageData) return nullptr;
    std::unique_ptr<packageViewAdapter>& a = adapters_[p->packageData];
    if (!a) a = std::make_unique<packageViewAdapter>(*p->packageData);
    return a.get();
}

namespace {
// The last view file name a design view looked for beside its design, and what is there under it
// (empty: nothing): the blocks of a page name few files, each many times. One for the views of a
// run, asked from one thread; forgotten when its view asks for a page or goes (a view made later
// may take the same address). Kept apart from the views, whose size the heap of a large run is
// laid out around.
struct besideLookup {
    const schematicNetlistDesign* view = nullptr;
    std::string name;
    std::string path;
};
besideLookup lastBeside;

void forgetBeside(const schematicNetlistDesign* view) {
    if (lastBeside.view == view) lastBeside.view = nullptr;
}
}  // namespace

std::string schematicNetlistDesign::viewSchematic(const part* p, const std::string& viewName,
                                                  std::string& fullPath) const {
    fullPath.clear();
    auto* q = const_cast<part*>(p);
    const char* v = q ? q->viewFileName(viewName.empty() ? "DEFAULT" : viewName.c_str()) : nullptr;
    if (!v || !*v) return std::string();
    if (v[0] != '*') {
        // besideDesign names only a file that is there: one found beside the design is not
        // looked for again.
        if (lastBeside.view != this || lastBeside.name != v) {
            lastBeside.view = this;
            lastBeside.name = v;
            lastBeside.path = besideDesign(fileName(), v);
        }
        fullPath = lastBeside.path;
        if (fullPath.empty()) {
            q->resolveSchematicPath(v, &fullPath);
            std::error_code ec;
            if (!std::filesystem::exists(fullPath, ec) && std::filesystem::path(v).is_relative())
                fullPath = (std::filesystem::path(fileName()).parent_path() / v).lexically_normal().string();
        }
    }
    return v;
}

int schematicNetlistDesign::pageCount() const { return sdPageCount(design_); }

page* schematicNetlistDesign::pageAt(int number) {
    page* pg = nullptr;
    lastPageError_ = 0;
    forgetBeside(this);
    if (number < 1 || number > pageCount()) return nullptr;
    const bool wasLoaded = sdPageLoaded(design_, number);
    const int rc = sdLoadPage(design_, number, &pg);
    // A load that rebuilt the page index (and read every page) leaves the design needing a save:
    // its pages stay as read.
    if (!wasLoaded && rc != sdInvalidPageOffset()) readHere_.insert(number);
    else readHere_.erase(number);
    if (sdPageUsable(rc, pg)) return pg;
    lastPageError_ = rc ? rc : msgInvalidPage;
    return nullptr;
}

bool schematicNetlistDesign::pageReadForWalk(int number) const {
    return readHere_.count(number) && sdPageLoadedUnmodified(design_, number);
}

bool schematicNetlistDesign::releasePage(int number) {
    if (!readHere_.erase(number)) return false;
    if (!sdUnloadUnmodifiedPage(design_, number)) return false;
    // The next page read links its lists from the nodes this one let go of: taken in address order
    // they are read as they lie in memory, not chased through the order the teardown left.
    list2p::orderFreeNodes();
    return true;
}

void schematicNetlistDesign::takeNames() const {
    if (named_) return;
    named_ = true;
    fileName_ = sdFilePath(design_);
    std::string_view base = fileName_;
    const std::size_t slash = base.find_last_of('/');
    if (slash != std::string_view::npos) base.remove_prefix(slash + 1);
    const std::size_t dot = base.rfind('.');
    if (dot != std::string_view::npos) base = base.substr(0, dot);
    baseName_ = std::string(base);
}

const std::string& schematicNetlistDesign::fileName() const {
    takeNames();
    return fileName_;
}

const std::string& schematicNetlistDesign::baseName() const {
    takeNames();
    return baseName_;
}

unsigned schematicNetlistDesign::setupFlags() const { return sdSetupFlags(design_); }

std::string schematicNetlistDesign::instanceText() const { return sdInstancePathText(design_); }

std::string schematicNetlistDesign::pathText() const {
    std::string text;
    if (!sdIsRoot(design_)) text = sdHierPathText(design_);
    return text;
}

std::string schematicNetlistDesign::crossReferencePath() const { return sdPathWithExtension(design_, ".xrf"); }

schematicNetlistDesign::schematicNetlistDesign(schematic& design) : design_(design) {}

schematicNetlistDesign::~schematicNetlistDesign() { forgetBeside(this); }

hierDesignSource* schematicNetlistDesign::ownBlockSource() {
    if (!blocks_)
        blocks_ = std::make_unique<documentDesignSource>(design_, *this, [this] { return sdNewDocument(design_); });
    return blocks_.get();
}

std::string schematicNetlistDesign::crossReferenceTarget() {
    const std::string work = sdCrossReferenceWorkFile(design_);
    return work.empty() ? crossReferencePath() : work;
}

std::string schematicNetlistDesign::parentFileName() const { return sdParentFilePath(design_); }

std::string schematicNetlistDesign::instanceName() const { return sdInstanceName(design_); }

bool schematicNetlistDesign::isTop() const { return sdIsRoot(design_); }

netlistDesign* makeNetlistDesign(schematic& d) { return new schematicNetlistDesign(d); }
void releaseNetlistDesign(netlistDesign* design) { delete design; }

std::string schematicNetlistDesign::designAttribute(const std::string& name) const {
    return sdAttributeValue(design_, name);
}

std::string schematicNetlistDesign::translatorValue(const std::string& toolName) const {
    return sdTranslatorValue(design_, toolName);
}
