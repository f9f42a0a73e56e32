/*
 * Works out which files belong to the groups beneath a design item, and selects, deselects or
 * lists them. Two constant tables drive this: one ties groups to parent types, the other ties file
 * types to groups. An ordinary group finds members by comparing paths with its parent's;
 * dependency groups filter the parent's dependency lists instead. Both do so in applyToMembers,
 * steered by an operation code, while the checkpoint group lists its children from a cache of its
 * own. createSubcategoryItem picks the class for a category, and designClaims answers the reverse
 * question, whether a local design accounts for a file.
 */
#include "workspace/engine/subgroups.h"

#include <cstring>
#include <iterator>

#include "platform/base/nocase.h"
#include "workspace/engine/checkpoint.h"
#include "workspace/engine/enginestrings.h"
#include "workspace/engine/paths.h"
#include "workspace/engine/workspace.h"

namespace {
using T = DME_fileTypeEnum;
using C = DME_fileCategoryEnum;
}  // namespace

// The lookups walk this table without a length, so the C::invalid row has to stay last. A category
// may appear under several parent types, which makes the pair of category and parent type the key,
// not the category alone.
const subcategoryRow subcategoryTable[] = {
    {C::DraftworksReports, T::SCH, subcategoryHoldsOutput},
    {C::SimulationOutput, T::SCH, subcategoryHoldsOutput},
    {C::Netlists, T::SCH, 0},
    {C::DraftworksCheckpoints, T::SCH, 0},
    {C::LocalDependencies, T::SCH, 0},
    {C::ExternalDependencies, T::SCH, 0},
    {C::SystemDependencies, T::SCH, 0},
    {C::DraftworksSystemFiles, T::SCH, subcategoryHoldsSystem},
    {C::FileSimulationOutput, T::CIR, subcategoryHoldsOutput},
    {C::FileSimulationSystemFiles, T::CIR, subcategoryHoldsSystem},
    {C::LocalDependencies, T::PCA, 0},
    {C::ExternalDependencies, T::PCA, 0},
    {C::SystemDependencies, T::PCA, 0},
    {C::LarkspanReports, T::PCA, subcategoryHoldsOutput},
    {C::GerberOutput, T::PCA, subcategoryHoldsOutput},
    {C::DrillOutput, T::PCA, subcategoryHoldsOutput},
    {C::AutorouterControl, T::PCA, 0},
    {C::LarkspanSystemFiles, T::PCA, subcategoryHoldsSystem},
    {C::LocalDependencies, T::MIF, 0},
    {C::ExternalDependencies, T::MIF, 0},
    {C::SystemDependencies, T::MIF, 0},
    {C::LocalDependencies, T::DO, 0},
    {C::ExternalDependencies, T::DO, 0},
    {C::SystemDependencies, T::DO, 0},
    {C::MorikReports, T::DSL, subcategoryHoldsOutput},
    {C::DeviceProgrammingOutput, T::DSL, subcategoryHoldsOutput},
    {C::PhysicalImplementation, T::DSL, 0},
    {C::LocalDependencies, T::DSL, 0},
    {C::ExternalDependencies, T::DSL, 0},
    {C::SystemDependencies, T::DSL, 0},
    {C::MorikSystemFiles, T::DSL, subcategoryHoldsSystem},
    {C::LocalDependencies, T::LIB, 0},
    {C::ExternalDependencies, T::LIB, 0},
    {C::SystemDependencies, T::LIB, 0},
    {C::LocalDependencies, T::NLF, 0},
    {C::ExternalDependencies, T::NLF, 0},
    {C::SystemDependencies, T::NLF, 0},
    {C::LocalDependencies, T::SLB, 0},
    {C::ExternalDependencies, T::SLB, 0},
    {C::SystemDependencies, T::SLB, 0},
    {C::SymbolLibSystemFiles, T::SLB, subcategoryHoldsSystem},
    {C::invalid, T::invalid, 0},
};
static_assert(std::size(subcategoryTable) == 42);

// Rows are sorted by member type, so those of one group lie scattered and a search for a group has
// to run through to the end row. A type may belong to several groups: T::MVL has rows for 23, 30
// and 35. Some loops stop on the subcategory and others on the member type, so the end row needs
// both set to invalid.
const subcategoryMemberRow subcategoryMemberTable[] = {
    {23, T::_1OP, 0},   {25, T::_1OP, 0},  {27, T::ADF, 0},    {35, T::AFB, 0},
    {23, T::ALS, 0},    {18, T::ALT, 0},   {26, T::APR, 0},    {30, T::ASC, 0},
    {26, T::ATR, 0},    {30, T::BCO, 0},   {16, T::BLG, 0},    {30, T::BNL, 0},
    {16, T::BOM, 0},    {26, T::BOM, 0},   {30, T::CCO, 0},    {30, T::CCT, 0},
    {18, T::CDI, 0},    {23, T::CIR, 0},   {23, T::CMD, 0},    {25, T::CMD, 0},
    {35, T::CNL, 0},    {17, T::CSD, 0},   {24, T::CSD, 0},    {35, T::CST, 0},
    {17, T::CUR, 0},    {24, T::CUR, 0},   {17, T::DAT, 0},    {24, T::DAT, 0},
    {30, T::DID, 0},    {28, T::DLG, 0},   {29, T::DO, 0},     {31, T::DOC, 0},
    {26, T::DRC, 0},    {28, T::DRILL, 0}, {23, T::DSC, 0},    {23, T::DSL, 0},
    {18, T::EDF, 0},    {23, T::EDF, 0},   {35, T::FB, 0},     {26, T::FLG, 0},
    {30, T::FLV, 0},    {26, T::FPR, 0},   {27, T::GERBER, 0}, {27, T::GLG, 0},
    {26, T::HDR, 0},    {36, T::INC, 0},   {36, T::IND, 0},    {23, T::INF, 0},
    {35, T::INF, 0},    {32, T::JEDEC, 0}, {30, T::JOB, 0},    {26, T::LOC, 0},
    {23, T::LOG, 0},    {31, T::LOG, 0},   {23, T::MIF, 0},    {25, T::MIF, 0},
    {23, T::MVL, 0},    {30, T::MVL, 0},   {35, T::MVL, 0},    {30, T::NCD, 0},
    {23, T::NET, 0},    {18, T::NLF, 0},   {33, T::NPI, 0},    {23, T::NPR, 0},
    {23, T::OLG, 0},    {23, T::OOT, 0},   {23, T::OPT, 0},    {18, T::ORC, 0},
    {17, T::OUT, 0},    {24, T::OUT, 0},   {18, T::PAD, 0},    {23, T::PAR, 0},
    {35, T::PBA, 0},    {30, T::PCV, 0},   {37, T::PDF, 0},    {33, T::PI, 0},
    {37, T::PKG, 0},    {37, T::PLB, 0},   {23, T::PLN, 0},    {25, T::PLN, 0},
    {23, T::PRB, 0},    {25, T::PRB, 0},   {18, T::PRO, 0},    {23, T::RAMROM, 0},
    {32, T::RAMROM, 0}, {31, T::RPT, 0},   {30, T::RTE, 0},    {26, T::RUL, 0},
    {35, T::SCH, 0},    {23, T::SCV, 0},   {26, T::STA, 0},    {30, T::STS, 0},
    {23, T::SUB, 0},    {18, T::TAN, 0},   {28, T::TDF, 0},    {26, T::TPT, 0},
    {35, T::TV, 0},     {17, T::TXT, 0},   {24, T::TXT, 0},    {26, T::UCR, 0},
    {18, T::UPL, 0},    {30, T::WRE, 0},   {23, T::XMP, 0},    {18, T::XNF, 0},
    {23, T::XNT, 0},    {23, T::XPK, 0},   {23, T::XRF, 0},    {23, T::XRV, 0},
    {23, T::XTF, 0},    {30, T::YMP, 0},   {30, T::YPK, 0},    {C::invalid, T::invalid, 0},
};
static_assert(std::size(subcategoryMemberTable) == 112);

const subcategoryRow* findSubcategoryRow(int subcategory, int parentType) {
    for (const subcategoryRow* r = subcategoryTable; r->subcategory != C::invalid; ++r)
        if (r->subcategory == subcategory && r->parentType == parentType) return r;
    return nullptr;
}

// The first matching row wins, so row order matters for categories with several parents:
// LocalDependencies stands under eight types and gives T::SCH. A category without a row gives
// T::invalid.
int parentTypeOfSubcategory(int subcategory) {
    for (const subcategoryRow* r = subcategoryTable; r->subcategory != C::invalid; ++r)
        if (r->subcategory == subcategory) return r->parentType;
    return T::invalid;
}

namespace {

// Folds ASCII letters only and leaves other bytes alone, so the result does not depend on the
// locale: "AMP1" becomes "amp1". Both the stored design names and the name looked up must pass
// through here, as the set compares exactly.
std::string foldedName(const std::string& name) {
    std::string f = name;
    for (char& c : f)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return f;
}

}  // namespace

// Collects the names of the local, present designs of one type on first use and answers from the
// cache afterwards. Designs that appear or vanish later are not noticed by the same designClaims
// object.
const std::set<std::string>& designClaims::baseNamesOf(int designType) {
    auto found = baseNames_.find(designType);
    if (found != baseNames_.end()) return found->second;
    // The entry is made before it is filled, so a type without designs is remembered as an empty
    // set and not searched for again.
    std::set<std::string>& names = baseNames_[designType];
    std::list<fileItem*>* designs = ws_->getItemsByType(DME_fileTypeEnum(designType));
    for (fileItem* d : *designs)
        if (d->getLocality() == DME_Locality::Local && d->isPresent())
            names.insert(foldedName(baseNamePart(d->getPath())));
    // The list returned by getItemsByType is the caller's to free; the items in it are not.
    delete designs;
    return names;
}

// Tries each group that accepts the item's type and asks whether a design of that group's parent
// type has the same base name. One hit is enough. Only base names are compared here, whereas
// applyToMembers compares whole paths without extension, so a claimed file need not be a member of
// the design's group.
bool designClaims::claims(fileItem* item) {
    if (!item || !ws_) return false;
    const int type = item->getFileType().value();
    const std::string base = foldedName(baseNamePart(item->getPath()));
    for (const subcategoryMemberRow* r = subcategoryMemberTable; r->memberType != T::invalid; ++r) {
        if (r->memberType != type) continue;
        const int parentType = parentTypeOfSubcategory(r->subcategory);
        if (parentType == T::invalid) continue;
        if (baseNamesOf(parentType).count(base)) return true;
    }
    return false;
}

// Builds a new designClaims for a single question, so the design names are gathered again on each
// call. For many items, one shared designClaims object avoids that, at the price of names that
// stay as first read.
bool isClaimedByDesign(fileItem* item, workspace* ws) { return designClaims(ws).claims(item); }

// Goes by file type alone; no parent design with a matching name is needed.
bool isNetlistItem(const fileItem* item) {
    if (!item) return false;
    const int type = const_cast<fileItem*>(item)->getFileType().value();
    for (const subcategoryMemberRow* r = subcategoryMemberTable; r->subcategory != C::invalid; ++r)
        if (r->subcategory == C::Netlists && r->memberType == type) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Groups
// ---------------------------------------------------------------------------------------------
subCategoryDesignFileItem::subCategoryDesignFileItem(int subcategory, fileItem* parentItem,
                                                     const WIN32_FIND_DATAA* data, const char* parentPath,
                                                     workspace* ws)
    : DesignFileItem(data, parentPath, ws),
      parent(parentItem),
      groupCategory(DME_fileCategoryEnum::validate(subcategory)) {
    engineLoadString(groupCategory.getMessageID(), displayText, sizeof displayText);
}

// Null both when the group has no parent and when the parent is not a DesignFileItem; the
// dependency groups treat either case as having no members.
DesignFileItem* subCategoryDesignFileItem::parentDesign() const { return dynamic_cast<DesignFileItem*>(parent); }

// With nonzero flags the selection is passed down through selectRecursive, which only
// DesignFileItem members receive; with zero flags any member gets a plain select().
bool subCategoryDesignFileItem::applyOne(int operation, fileItem* member, std::list<fileItem*>* list, int flags) {
    switch (operation) {
    case opTest: return false;
    case opSelect:
        if (flags) {
            if (auto* d = dynamic_cast<DesignFileItem*>(member)) d->selectRecursive(flags);
        } else {
            member->select();
        }
        break;
    case opDeselect: member->deselect(); break;
    case opCollect:
        if (list) list->push_back(member);
        break;
    default: break;
    }
    return true;
}

// For opTest the result is inverted: false means a member was found, true means the group is
// empty. A missing workspace or parent therefore also counts as empty.
bool subCategoryDesignFileItem::applyToMembers(int operation, callBack*, std::list<fileItem*>* list, int flags) {
    if (operation == opCollect && !list) return false;
    DesignWorkspace* ws = ownerWorkspace();
    if (!ws || !parent) return true;
    bool result = true;
    std::string key = parent->getPath();
    normalizePath(key, false);
    // Members share the parent's directory and name and differ in extension. If the key comes to
    // c:\work\amp, a candidate reduced to C:\Work\AMP matches, but c:\work\old\amp does not.
    key = withoutExtension(key);
    for (const subcategoryMemberRow* r = subcategoryMemberTable; r->subcategory != C::invalid; ++r) {
        if (r->subcategory != groupCategory.value()) continue;
        std::list<fileItem*>* candidates = ws->getItemsByType(DME_fileTypeEnum(r->memberType));
        for (fileItem* c : *candidates) {
            std::string p = c->getPath();
            normalizePath(p, false);
            if (!plat::equalNoCase(withoutExtension(p), key)) continue;
            if (operation == opTest) {
                result = false;
                // Leaves only the inner loop, so that the candidate list is still freed below.
                // Later rows are searched too, but nothing sets the result back to true.
                break;
            }
            applyOne(operation, c, list, flags);
        }
        delete candidates;
    }
    return result;
}

bool subCategoryDesignFileItem::hasChildren(fileItem*, callBack* cb) { return !applyToMembers(opTest, cb, nullptr, 0); }

// The caller frees the list, not the items, which are the workspace's own objects. An empty group
// gives an empty list, never null.
std::list<fileItem*>* subCategoryDesignFileItem::getChildren(callBack* cb, fileItem*) {
    auto* list = new std::list<fileItem*>;
    applyToMembers(opCollect, cb, list, 0);
    return list;
}

void subCategoryDesignFileItem::selectWithDependencies(bool withSystemFileGroups) {
    DesignWorkspace* ws = ownerWorkspace();
    if (ws) ws->clearMarks();
    // The flag values differ by 4 when system file groups are wanted: 1 becomes 5 here, and 2
    // becomes 6 in selectWithAllDependencies. Marks are cleared around the call because
    // selectRecursive does not clear them itself.
    selectRecursive(withSystemFileGroups ? 5 : 1);
    if (ws) ws->clearMarks();
}

void subCategoryDesignFileItem::selectWithAllDependencies(bool withSystemFileGroups) {
    DesignWorkspace* ws = ownerWorkspace();
    if (ws) ws->clearMarks();
    selectRecursive(withSystemFileGroups ? 6 : 2);
    if (ws) ws->clearMarks();
}

void subCategoryDesignFileItem::deselect() {
    selected = false;
    dummyCallback quiet;
    applyToMembers(opDeselect, &quiet, nullptr, 0);
}

// Marks the group itself before its members. Unlike the two methods above, it leaves the
// workspace's marks alone, so it can run as one step of a larger selection.
void subCategoryDesignFileItem::selectRecursive(int flags) {
    selected = true;
    dummyCallback quiet;
    applyToMembers(opSelect, &quiet, nullptr, flags);
}

namespace {

// Applies one operation to the dependencies that pick accepts, with the same inverted opTest
// result as applyToMembers: false at the first accepted one, true if there is none.
template <typename Pick>
bool applyToDependencies(int operation, const std::list<fileItem*>& deps, std::list<fileItem*>* list, int flags,
                         Pick pick) {
    for (fileItem* d : deps) {
        if (!pick(d)) continue;
        if (operation == subCategoryDesignFileItem::opTest) return false;
        if (operation == subCategoryDesignFileItem::opSelect) {
            if (flags) {
                if (auto* item = dynamic_cast<DesignFileItem*>(d)) item->selectRecursive(flags);
            } else {
                d->select();
            }
        } else if (operation == subCategoryDesignFileItem::opDeselect) {
            d->deselect();
        } else if (operation == subCategoryDesignFileItem::opCollect && list) {
            list->push_back(d);
        }
    }
    return true;
}

}  // namespace

// Local and external groups read the same dependency list and differ only in the filter,
// isInWorkspace here and isExternal below.
bool subCategoryLocalDependencies::applyToMembers(int operation, callBack* cb, std::list<fileItem*>* list, int flags) {
    if (operation == opCollect && !list) return false;
    DesignFileItem* d = parentDesign();
    if (!d) return true;
    return applyToDependencies(operation, d->getFileDependencies(cb), list, flags,
                               [](fileItem* i) { return i->isInWorkspace(); });
}

bool subCategoryExternalDependencies::applyToMembers(int operation, callBack* cb, std::list<fileItem*>* list,
                                                     int flags) {
    if (operation == opCollect && !list) return false;
    DesignFileItem* d = parentDesign();
    if (!d) return true;
    return applyToDependencies(operation, d->getFileDependencies(cb), list, flags,
                               [](fileItem* i) { return i->isExternal(); });
}

bool subCategorySystemDependencies::applyToMembers(int operation, callBack* cb, std::list<fileItem*>* list, int flags) {
    if (operation == opCollect && !list) return false;
    DesignFileItem* d = parentDesign();
    if (!d) return true;
    return applyToDependencies(operation, d->getSystemDependencies(cb), list, flags, [](fileItem*) { return true; });
}

// Joins system and file dependencies without a filter, system ones first. A file present in both
// lists is visited twice.
bool subCategoryMorikDependencies::applyToMembers(int operation, callBack* cb, std::list<fileItem*>* list, int flags) {
    DesignFileItem* d = parentDesign();
    // The test is answered before the list check and from both lists at once, so the results of
    // the two calls below can be ignored.
    if (operation == opTest) return !d || (d->getSystemDependencies(cb).empty() && d->getFileDependencies(cb).empty());
    if (operation == opCollect && !list) return false;
    if (!d) return true;
    auto all = [](fileItem*) { return true; };
    applyToDependencies(operation, d->getSystemDependencies(cb), list, flags, all);
    applyToDependencies(operation, d->getFileDependencies(cb), list, flags, all);
    return true;
}

// The group owns the cached checkpoint items, so pointers obtained from getChildren must not be
// used after the group is gone.
subCategoryCheckpoints::~subCategoryCheckpoints() {
    if (cache) {
        for (fileItem* c : *cache) delete c;
        delete cache;
    }
}

bool subCategoryCheckpoints::hasChildren(fileItem*, callBack*) { return parent && hasCheckPoints(parent->getPath()); }

// The caller owns the returned list but not its items. A later call deletes the items whose
// checkpoint has vanished, so pointers from an earlier list may no longer be valid.
std::list<fileItem*>* subCategoryCheckpoints::getChildren(callBack*, fileItem*) {
    auto* fresh = new std::list<fileItem*>;
    if (parent) getCheckPoints(parent->getPath(), fresh);
    if (!cache) {
        cache = fresh;
    } else {
        // The cache follows the checkpoint directories: a checkpoint that appeared is added (its
        // cached object stays the one clients were given), one whose directory has gone is dropped.
        std::list<fileItem*> kept;
        // With A and B cached and B and C found, A is deleted, the old B stays, the new B is
        // deleted and C is appended, leaving B, C. Each object thus ends up either in kept or
        // deleted, exactly once.
        for (fileItem* c : *cache) {
            if (findItemWithPath(*fresh, c->getPath())) kept.push_back(c);
            else delete c;
        }
        for (fileItem* f : *fresh) {
            if (findItemWithPath(kept, f->getPath())) delete f;
            else kept.push_back(f);
        }
        // After the swap, kept holds the old pointers, some already deleted; only its nodes are
        // freed, as is the case with fresh.
        cache->swap(kept);
        delete fresh;
    }
    return new std::list<fileItem*>(*cache);
}

// Each category in subcategoryTable has a case here, and a new one needs its own or the result is
// null. MorikDependencies and ModelLibSystemFiles can be created too, although findSubcategoryRow
// finds no row for them. The new object passes to the caller.
subCategoryDesignFileItem* createSubcategoryItem(int subcategory, fileItem* parent, const WIN32_FIND_DATAA* data,
                                                 const char* parentPath, workspace* ws) {
    switch (subcategory) {
    case C::DraftworksReports: return new subCategoryDraftworksReports(subcategory, parent, data, parentPath, ws);
    case C::SimulationOutput: return new subCategorySimulationOutput(subcategory, parent, data, parentPath, ws);
    case C::Netlists: return new subCategoryNetlistFiles(subcategory, parent, data, parentPath, ws);
    case C::DraftworksCheckpoints: return new subCategoryCheckpoints(subcategory, parent, data, parentPath, ws);
    case C::LocalDependencies: return new subCategoryLocalDependencies(subcategory, parent, data, parentPath, ws);
    case C::ExternalDependencies: return new subCategoryExternalDependencies(subcategory, parent, data, parentPath, ws);
    case C::SystemDependencies: return new subCategorySystemDependencies(subcategory, parent, data, parentPath, ws);
    case C::DraftworksSystemFiles:
        return new subCategoryDraftworksSystemFiles(subcategory, parent, data, parentPath, ws);
    case C::FileSimulationOutput: return new subCategoryFileSimulationOutput(subcategory, parent, data, parentPath, ws);
    case C::FileSimulationSystemFiles:
        return new subCategoryFileSimulationSystemFiles(subcategory, parent, data, parentPath, ws);
    case C::LarkspanReports: return new subCategoryLarkspanReports(subcategory, parent, data, parentPath, ws);
    case C::GerberOutput: return new subCategoryGerberOutput(subcategory, parent, data, parentPath, ws);
    case C::DrillOutput: return new subCategoryDrillOutput(subcategory, parent, data, parentPath, ws);
    case C::AutorouterControl: return new subCategoryAutorouterControl(subcategory, parent, data, parentPath, ws);
    case C::LarkspanSystemFiles: return new subCategoryLarkspanSystemFiles(subcategory, parent, data, parentPath, ws);
    case C::MorikReports: return new subCategoryMorikReports(subcategory, parent, data, parentPath, ws);
    case C::DeviceProgrammingOutput:
        return new subCategoryDeviceProgrammingOutput(subcategory, parent, data, parentPath, ws);
    case C::PhysicalImplementation:
        return new subCategoryPhysicalImplementation(subcategory, parent, data, parentPath, ws);
    case C::MorikDependencies: return new subCategoryMorikDependencies(subcategory, parent, data, parentPath, ws);
    case C::MorikSystemFiles: return new subCategoryMorikSystemFiles(subcategory, parent, data, parentPath, ws);
    case C::ModelLibSystemFiles: return new subCategoryModelLibSystemFiles(subcategory, parent, data, parentPath, ws);
    case C::SymbolLibSystemFiles: return new subCategorySymbolLibSystemFiles(subcategory, parent, data, parentPath, ws);
    default: return nullptr;
    }
}
