/*
 * Lists the hierarchical ports of a root design page by page and lets a default stimulus be put on
 * those that have none. The calls go in a fixed order: pagePorts loads and lists a page,
 * givePortStimulus changes ports of that listing, and finishPage ends it. They share one current
 * listing, so starting another page replaces the one before. Pages are counted from 0 here and
 * from 1 in the schematic, hence the +1 in the calls to it.
 */
#include "editor/designview/analysis/designstimuli.h"

#include "editor/document/designchange.h"
#include "editor/document/schematic.h"
#include "editor/model/attribute.h"
#include "editor/model/editcommand.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/model/pageservices.h"
#include "editor/model/symitems.h"

std::string designStimuli::designPath() const { return root_.filePath(); }

std::string designStimuli::instanceName() const { return root_.instanceName(); }

int designStimuli::pageCount() const { return root_.pageCount(); }

int designStimuli::pagePorts(int index, std::vector<stimulusPort>& ports) {
    ports.clear();
    ports_.clear();
    page_ = index;
    pageChanged_ = false;
    page* pg = nullptr;
    if (const int rc = root_.getPage(index + 1, &pg)) return rc;
    if (!pg) {
        // No error but a null page means it is not loaded yet. A load that reports an error yet
        // delivers a page is still used.
        if (const int rc = root_.loadPage(index + 1, &pg); rc && !pg) return rc;
        loadedHere_.insert(index);
    }
    portiter it(pg->ports);
    for (port* p = it.first(); p; p = it.next()) {
        if (!p->isHierPort()) continue;
        stimulusPort s;
        const char* label = p->signalName(0, nullptr);
        s.label = label ? label : "";
        char net[101] = {};
        int width = 1;
        // A port without a label is listed with an empty net name and width 1.
        if (!s.label.empty()) p->getNetName(net, sizeof net, &width);
        s.netName = net;
        s.width = width > 0 ? width : 1;
        s.ercType = static_cast<char>(p->getErcType());
        const char* stimulus = p->attributes ? p->attributes->getValueById(ATTR_STIMULUS) : nullptr;
        s.stimulus = stimulus ? stimulus : "";
        s.x = p->anchor.x;
        s.y = p->anchor.y;
        ports.push_back(s);
        // Kept in step with `ports`, so a position in the caller's list finds the same port in
        // givePortStimulus.
        ports_.push_back(p);
    }
    return 0;
}

// Ends the current listing as it goes, so it must not be called between pagePorts and
// givePortStimulus. A page that cannot be read is left out of the result.
std::vector<stimulusPort> designStimuli::interfacePorts() {
    std::vector<stimulusPort> all;
    for (int n = 0; n < pageCount(); ++n) {
        std::vector<stimulusPort> ports;
        if (pagePorts(n, ports) == 0) all.insert(all.end(), ports.begin(), ports.end());
        finishPage(n);
    }
    return all;
}

void designStimuli::givePortStimulus(int index, std::size_t at, const std::string& stimulus) {
    // Refuses a page other than the one listed and a position past its last port.
    if (index != page_ || at >= ports_.size()) return;
    port* p = ports_[at];
    // Only a port without a stimulus of its own takes the default one.
    const char* own = p->attributes ? p->attributes->getValueById(ATTR_STIMULUS) : nullptr;
    if (own && *own) return;
    page* pg = nullptr;
    root_.getPage(index + 1, &pg);
    if (p->setStimulusAttribute(stimulus.c_str(), &root_, pg) != 0 || !pg) return;
    editCommand::recordsChanged(pg, false);
    designChanged(root_);
    pageChanged_ = true;
}

int designStimuli::finishPage(int index) {
    // A page read for the listing goes again unless a port took a stimulus: then it stays loaded,
    // changed, for the next save.
    if (index == page_ && !pageChanged_ && loadedHere_.erase(index)) root_.unloadPage(index + 1);
    // The pointers may belong to a page just unloaded, so they are dropped.
    ports_.clear();
    page_ = -1;
    return 0;
}

// Takes its page number from the current listing, so it belongs between pagePorts and finishPage.
void designStimuli::report(int number, const std::string& text, long x, long y) {
    checkFinding f;
    f.number = static_cast<unsigned>(number);
    f.formatted = text;
    f.instanceName = instanceName();
    f.pageNumber = page_ + 1;
    f.x = static_cast<double>(x);
    f.y = static_cast<double>(y);
    f.warning = 1;
    reportCheckFinding(f);
}

int designStimuli::versionMajor() const { return schematicWriterMajor; }
int designStimuli::versionMinor() const { return schematicWriterMinor; }
