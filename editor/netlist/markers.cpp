/*
 * Collects the markers of schematic pages into a caller's list and later turns that list into
 * ".ostle" statements. Each page adds its own records under its hierarchical path, so the same
 * expression may stand once per path. The text and file writers then walk the finished list in
 * order and share one helper that filters by mask, translates and wraps. The list holds plain
 * pointers to heap records, and both the walks and the duplicate check cast every item to a marker
 * record, so nothing else may be put in it.
 */
#include "editor/netlist/markers.h"

#include "editor/foundation/zfile.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"

// Null arguments become empty strings, because building a std::string from a null pointer is
// undefined.
markerRec::markerRec(const char* expression, const char* c, int t, const char* p)
    : namedItem(expression ? expression : ""), color(c ? c : ""), type(t), path(p ? p : "") {}

markerRec::markerRec(const markerRec& o) : namedItem(o.name), color(o.color), type(o.type), path(o.path) {}

void deleteMarkerRecs(itemList& list) {
    itemListIter it(&list);
    it.deleteAllData();
}

int addPageMarkers(page& pg, const std::string& pathText, itemList& out) {
    int added = 0;
    typedItemIter<marker> it(&pg.markers);
    for (marker* m = it.first(); m; m = it.next()) {
        const int kind = m->kind();
        if (kind != MARKER_NODE && kind != MARKER_CURRENT && kind != MARKER_VOLTAGEDIFF) continue;
        std::string expression;
        // A nonzero return means that no expression was built, so the marker is skipped like one
        // with empty text.
        if (m->viewerExpression(&pg, pathText.c_str(), expression, 1) || expression.empty()) continue;
        bool known = false;
        // The scan starts afresh for each marker, so it also sees records added earlier in this
        // same call.
        itemListIter seen(&out);
        for (namedItem* item = seen.first(); item && !known; item = seen.next()) {
            const auto* r = static_cast<const markerRec*>(item);
            known = r->path == pathText && expression == r->expression();
        }
        if (known) continue;
        const attribute* colour = m->findAttribute("COLOR");
        // The kinds of the model and of the records agree for the three kinds written.
        out.add(new markerRec(expression.c_str(), colour ? colour->value : "", kind, pathText.c_str()));
        ++added;
    }
    return added;
}

namespace {

unsigned maskBitOf(int type) {
    switch (type) {
    case markerVoltage:
    case markerVoltageDiff: return markerMaskVoltage;
    case markerCurrent: return markerMaskCurrent;
    case markerPower: return markerMaskPower;
    case markerDigital: return markerMaskDigital;
    case markerNoise: return markerMaskNoise;
    default: return 0;  // kinds 3 and 4 are never written
    }
}

// The statement of one marker, or false when the mask does not select its kind or its expression
// does not translate.
bool markerStatementLine(const markerRec& m, const markerTranslator& translate, bool csdf, unsigned mask,
                         std::string& line) {
    const unsigned bit = maskBitOf(m.type);
    if (!bit || !(mask & bit)) return false;
    std::string translated;
    // An empty translator is tested first, since calling an empty std::function throws.
    if (!translate || !translate(m.expression(), translated)) return false;
    line = (csdf ? ".ostle/CSDF " : ".ostle ") + markerStatementText(translated) + "\n";
    return true;
}

}  // namespace

std::string markerStatementText(const std::string& expression) {
    std::string text = expression;
    // The blank is then skipped with the other leading ones: "-V(a) V(b)" gives "V(a) V(b)".
    if (!text.empty() && text[0] == '-') text[0] = ' ';
    std::string out;
    std::size_t count = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n')) ++at;
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
        // Only trailing blanks were left, so there is no word to add.
        if (end == at) break;
        const std::size_t len = end - at;
        if (out.empty()) {
            out.assign(text, at, len);
            count = len;
        } else if (count + 1 + len >= static_cast<std::size_t>(markerLineLimit)) {
            out += "\n+ ";
            out.append(text, at, len);
            // The 2 counts the "+ " that opens the new line. With count at 100, a word of 10 makes
            // 111 and stays, while one of 11 makes 112 and breaks.
            count = len + 2;
        } else {
            out += ' ';
            out.append(text, at, len);
            count += 1 + len;
        }
        at = end;
    }
    return out;
}

std::string markerStatementLines(const itemList& markers, const markerTranslator& translate, bool csdf, unsigned mask) {
    std::string out, line;
    itemListIter it(&markers);
    for (namedItem* item = it.first(); item; item = it.next())
        if (markerStatementLine(*static_cast<const markerRec*>(item), translate, csdf, mask, line)) out += line;
    return out;
}

int writeMarkerStatements(const itemList& markers, const markerTranslator& translate, bool csdf, zfile& out,
                          unsigned mask) {
    int status = 0;
    std::string line;
    itemListIter it(&markers);
    for (namedItem* item = it.first(); item; item = it.next()) {
        if (!markerStatementLine(*static_cast<const markerRec*>(item), translate, csdf, mask, line)) continue;
        // The text goes through "%s" so that a percent sign in an expression is not read as a
        // format.
        const int rc = out.printf("%s", line.c_str());
        // Later markers are still tried after a failure, but the first error is the one returned.
        if (rc && !status) status = rc;
    }
    return status;
}
