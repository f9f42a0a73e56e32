/*
 * Adds, replaces and deletes waveform traces by turning what the context says of a marker into
 * calls on the installed link. The trace operations query the marker first, stop on a bad status
 * or a missing label, warn when the results are stale, and then reach the link through linkOrTell,
 * which shows the no-link text once until resetRun. The begin and send functions bracket such
 * operations as a batch; no state here records an open batch, so the order of calls is left to the
 * caller.
 */
#include "editor/report/markertraces.h"

#include <strings.h>

namespace {

markerTraceLink*& installedLink() {
    static markerTraceLink* link = nullptr;
    return link;
}
bool& told() {
    static bool value = false;
    return value;
}

// The link, or null after telling the user (once in the run) that there is none.
markerTraceLink* linkOrTell(markerTraceContext& context) {
    markerTraceLink* link = installedLink();
    if (!link && !told()) {
        // Set before the box is shown, so a request made while it is open does not bring up a
        // second one.
        told() = true;
        context.showText(markerTraces::noLinkText);
    }
    return link;
}

// Only a status bar note: the operation goes on with the old results.
void warnWhenStale(markerTraceContext& context) {
    if (context.resultsStale()) context.statusText(markerTraces::msgResultsStale);
}

}  // namespace

markerTraceLink* setMarkerTraceLink(markerTraceLink* link) {
    markerTraceLink* previous = installedLink();
    installedLink() = link;
    return previous;
}

void splitNameAlias(const std::string& text, std::string* name, std::string* alias) {
    // The first ";;" divides: "V(out);;red;;x" gives the name "V(out)" and the alias "red;;x".
    const std::size_t at = text.find(";;");
    *name = at == std::string::npos ? text : text.substr(0, at);
    *alias = at == std::string::npos ? std::string() : text.substr(at + 2);
}

namespace markerTraces {

int beginAdd(markerTraceContext& context) {
    if (markerTraceLink* link = linkOrTell(context)) link->beginTraceBatch();
    return 0;
}

int sendAdds(markerTraceContext& context) {
    if (markerTraceLink* link = linkOrTell(context)) link->sendTraceAdds();
    return 0;
}

int beginDelete(markerTraceContext& context) {
    // Opens the batch with the same call as beginAdd; the send that ends it decides between adds
    // and deletes.
    if (markerTraceLink* link = linkOrTell(context)) link->beginTraceBatch();
    return 0;
}

int sendDeletes(markerTraceContext& context) {
    if (markerTraceLink* link = linkOrTell(context)) link->sendTraceDeletes();
    return 0;
}

int addMarkerTrace(markerTraceContext& context, schitem* marker, bool takeColour) {
    const markerTraceQuery q = context.query(marker);
    // Tested before the status, so a marker without a label brings up no message here.
    // updateMarkerTrace tests in the other order.
    if (!q.label) return 0;
    if (takeColour) {
        std::string name;
        COLORREF value = 0xFFFFFF;
        // The colour is set before the status is looked at, so the first marker of a pair gets one
        // although no trace is added yet.
        if (context.selectedTraceColour(&name, &value) && context.symbolType(marker) == 'e')
            context.setMarkerColour(marker, value, name);
    }
    // The first marker of a differential pair has no trace yet; that is no fault.
    if (q.status == msgPairMissing) return 2;
    if (q.status != 0) {
        context.showMessage(q.status);
        return 2;
    }
    warnWhenStale(context);
    markerTraceLink* link = linkOrTell(context);
    if (!link) return 2;
    link->addTrace(q.traceName, context.dataSet(), context.colourOf(marker), *q.label, q.itemId, q.kind);
    // Moves on only after a trace was added; a marker that returned 2 leaves the selected colour
    // for the next one.
    if (takeColour) context.nextTraceColour();
    return 1;
}

int updateMarkerTrace(markerTraceContext& context, schitem* marker) {
    const markerTraceQuery q = context.query(marker);
    if (q.status != 0) {
        context.showMessage(q.status);
        return 0;
    }
    if (!q.label) return 0;
    // The other side of a selected pair: the pair's trace is updated with that side.
    if (q.kind == 2 && context.selectedLabelMatches(marker, *q.label)) return 0;
    warnWhenStale(context);
    const std::optional<std::string> recorded = context.recordedTrace(marker);
    // An attribute that is present but empty counts as no old trace, yet it is still removed below
    // once a new trace name exists.
    const bool hasOld = recorded && !recorded->empty();
    std::string oldName, oldAlias;
    if (hasOld) splitNameAlias(*recorded, &oldName, &oldAlias);
    if (!q.traceName.empty()) {
        const std::string colour = context.colourOf(marker);
        if (hasOld) {
            // The recorded alias is held against the marker's present colour. With "V(out);;red"
            // recorded, the name "v(OUT)" and the colour "red" need no command; the colour "blue"
            // replaces the trace, with blue as both colour and new alias.
            const bool same = strcasecmp(oldName.c_str(), q.traceName.c_str()) == 0 && oldAlias == colour;
            if (!same)
                if (markerTraceLink* link = linkOrTell(context))
                    link->replaceTrace(oldName, oldAlias, q.traceName, colour, colour, *q.label, q.itemId, q.kind);
        } else if (markerTraceLink* link = linkOrTell(context)) {
            link->addTrace(q.traceName, context.dataSet(), colour, *q.label, q.itemId, q.kind);
        }
    } else if (hasOld) {
        // The query no longer names a trace, so the one to delete is found by its recorded name.
        if (markerTraceLink* link = linkOrTell(context))
            link->selectDeleteTrace(oldName, context.dataSet(), *q.label, q.itemId, q.kind);
    } else {
        return 0;
    }
    if (recorded) context.removeRecordedTrace(marker);
    return 0;
}

int removeMarkerTrace(markerTraceContext& context, schitem* marker) {
    const markerTraceQuery q = context.query(marker);
    // Unlike an update, a removal shows no message for a bad status.
    if (q.status != 0 || !q.label) return 0;
    warnWhenStale(context);
    if (markerTraceLink* link = linkOrTell(context))
        link->selectDeleteTrace(q.traceName, context.dataSet(), *q.label, q.itemId, q.kind);
    return 0;
}

unsigned checkMarkerExpression(markerTraceContext& context, schitem* item) {
    // Other symbol types give 0 without being checked, the same result as a good expression.
    if (context.symbolType(item) != 'v') return 0;
    const unsigned result = context.buildMarkerExpression(item);
    if (result != 0) context.showMessage(result);
    return result;
}

bool toldNoLink() { return told(); }
// Clears only the flag; an installed link stays in place.
void resetRun() { told() = false; }

}  // namespace markerTraces
