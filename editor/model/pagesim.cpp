// The page's simulation services: the bias values its view points show, and the default digital
// stimuli of its interface ports.
#include <strings.h>

#include <memory>

#include "editor/foundation/itemlist.h"
#include "editor/foundation/zfile.h"
#include "editor/model/attribute.h"
#include "editor/model/netwalk_internal.h"
#include "editor/model/page.h"
#include "editor/model/pageservices.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"
#include "runtime/textutil.h"

namespace {
constexpr unsigned msgUnlabelledStimulusPort = 2932;  // "Unabled to generate digital stimulus for unlabeled port."

// The first result of the kind (0 voltage, 1 current) under the name, or null.
bool firstResult(biasResultLookup* results, const std::string& name, int isCurrent, std::string* value) {
    std::vector<biasResult> found;
    if (!results->find(name.c_str(), found)) return false;
    for (const biasResult& r : found) {
        if (r.isCurrent == isCurrent) {
            *value = r.value;
            return true;
        }
    }
    // `value` is written only on a match, so after false the caller's string holds what it held
    // before.
    return false;
}

const char* findNoCase(stringList* list, const char* text) {
    for (list2pNode* n = list ? list->head : nullptr; n; n = n->next) {
        auto* s = static_cast<const char*>(n->data);
        if (s && strcasecmp(s, text) == 0) return s;
    }
    return nullptr;
}
}  // namespace

int page::hasSimViewPoints() const {
    simiter it(viewPoints);
    return it.first() ? 1 : 0;
}

// With no visible view point nothing is touched. Otherwise the raw walk blanks superseded view
// points and deletion records too, which `first`/`next` would pass over.
void page::clearViewPointValues() {
    if (!hasSimViewPoints()) return;
    pageItemListIter it(viewPoints);
    for (schitem* item = it.rawFirst(); item; item = it.rawNext()) static_cast<setviewpt*>(item)->setBiasValue("");
}

// Returns 1 without a view point, alias client, symbol or loadable results, and 0 otherwise, even
// when no value was found. The old value is blanked before those checks, so an early return leaves
// no stale figure.
int page::updateViewPoint(setviewpt* vp, biasResultLookup* results) {
    if (!vp) return 1;
    vp->setBiasValue("");
    netAliasLookup* alias = design ? design->aliasLookup() : nullptr;
    if (!alias) return 1;
    if (!design->hasBiasResults()) return 0;
    if (!vp->symbol) return 1;
    // Owns only results loaded here; a caller's `results` stay the caller's. It must live to the
    // end of the function because `results` then points into it.
    std::unique_ptr<biasResultLookup> loaded;
    if (!results) {
        loaded.reset(design->loadBiasResults());
        if (!loaded) return 1;
        results = loaded.get();
    }
    const std::string path = design->hierarchyPathText();
    const int type = vp->symbol->typeLetter();
    std::string value;
    if (type == 'v') {
        std::string variable, node;
        // The two calls signal success differently: `markerVariable` by 0, `translateName` by 1.
        // Node "0" gets its value without a look-up; another node without a voltage result stays
        // blank.
        if (vp->markerVariable(MARKER_VIEWPOINT, path.c_str(), variable, 1) == 0 &&
            alias->translateName(variable.c_str(), node)) {
            vp->setNodeName(node.c_str());
            if (node == "0") vp->setBiasValue("0");
            else if (firstResult(results, node, 0, &value)) vp->setBiasValue(value.c_str());
        }
    } else if (type == 'j' && hasAttribute(vp, ATTR_REFDES)) {
        const std::string ref = attributeText(vp, ATTR_REFDES);
        // The name is path, reference, ':' and pin name, so reference "R1" and pin "2" give the
        // path followed by "R1:2". The loop does not stop at a match: with several pin currents
        // the last one stays.
        for (int i = 0; i < vp->symbol->pinCount(); ++i) {
            const pindef* pin = vp->symbol->pinAt(i);
            if (!pin) continue;
            if (firstResult(results, path + ref + ":" + pin->getName(), 1, &value)) vp->setBiasValue(value.c_str());
        }
    }
    return 0;
}

int page::updateSimViewPoints(biasResultLookup* results) {
    if (!hasSimViewPoints()) return 0;
    clearViewPointValues();
    // The results are read once for the whole page, not once a view point.
    std::unique_ptr<biasResultLookup> loaded;
    // If this condition fails with no results passed, `updateViewPoint` returns on the same tests
    // before loading anything, so a null `results` never causes a load per view point.
    if (!results && design && design->aliasLookup() && design->hasBiasResults()) {
        loaded.reset(design->loadBiasResults());
        results = loaded.get();
        if (!results) return 0;
    }
    simiter it(viewPoints);
    for (setviewpt* vp = it.first(); vp; vp = it.next()) updateViewPoint(vp, results);
    return 0;
}

// Net "A" of width 2 gives ".STIMULUS A STIM (2, 11)" and a second line "+   +0s ZZ". A negative
// width must not reach the `size_t` cast, where it would become a huge length, hence the clamp to
// 0.
std::string page::stimulusText(const char* netName, int width) {
    const std::string ones(static_cast<size_t>(width > 0 ? width : 0), '1');
    const std::string highZ(static_cast<size_t>(width > 0 ? width : 0), 'Z');
    return std::string(".STIMULUS ") + (netName ? netName : "") + " STIM (" + std::to_string(width) + ", " + ones +
           ")\n+   +0s " + highZ + "\n";
}

// Returns -1 without a file or `existing`, the message number if any port had no label, else 0.
// `only`, `clones` and `written` may be null.
int page::writeInterfaceStimuli(zfile* file, stringList* existing, list2p* clones, port* only, stringList* written) {
    if (!file || !existing) return -1;
    int result = 0;
    portiter it(ports);
    for (port* p = it.first(); p; p = it.next()) {
        if (!p->isHierPort() || (only && p != only)) continue;
        // The stimulus step below uses this list unchecked, so it must exist.
        if (!p->attributes) p->attributes = new attrList;
        const pindef* pin = p->symbol->pinCount() > 0 ? p->symbol->pinAt(0) : nullptr;
        const int erc = pin ? pin->getErcType() : 0;
        // The first pin alone decides; a symbol without pins gives 0 and is skipped.
        if (erc != 'i' && erc != 'b') continue;
        const char* label = p->signalName(0, nullptr);
        if (!label || !*label) {
            checkFinding f;
            f.number = msgUnlabelledStimulusPort;
            f.instanceName = design ? design->instanceName() : std::string();
            f.pageNumber = getNumber();
            f.x = p->anchor.x;
            f.y = p->anchor.y;
            reportCheckFinding(f);
            // The number is kept while the walk goes on, so the remaining ports still get their
            // stimuli.
            result = static_cast<int>(msgUnlabelledStimulusPort);
            continue;
        }
        char net[1024];
        int width = 0;
        p->getNetName(net, sizeof net, &width);
        if (written) {
            // A net already in `written` skips the rest too: no attribute change and no clone. The
            // name is duplicated because `net` is refilled for the next port.
            if (findNoCase(written, net)) continue;
            written->append(strDup(net));
        }
        bool wrote = false;
        // `existing` is only read. A net found there gets no text, but its port still goes through
        // the attribute step.
        if (!findNoCase(existing, net)) {
            const std::string text = stimulusText(net, width);
            file->printf("%s", text.c_str());
            wrote = true;
        }
        char info[256], type[64];
        int infoWidth = 0;
        p->stimulusInfo(info, sizeof info, &infoWidth, type, sizeof type);
        // Empty info means the port names no stimulus yet, so the net name becomes its value. The
        // clone is taken after that change.
        if (!info[0]) {
            attribute* stimulus = p->attributes->findById(ATTR_STIMULUS);
            if (attribute* own = stimulus ? p->ownAttributeFor(stimulus) : nullptr) own->setValue(net);
            else p->attributes->append(attribute::attributeById(ATTR_STIMULUS, net));
            markModified(0);
            if (design) design->setModified(1);
            if (clones) clones->append(p->clone());
        } else if (wrote && clones) {
            clones->append(p->clone());
        }
    }
    return result;
}
