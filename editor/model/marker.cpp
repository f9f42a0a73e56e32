// Markers: the variable a marker asks the waveform viewer for (the voltage of its net, the
// current into a pin, the difference between a pair, the currents of a device), its colour and its
// label. The texts are built whole: a deep hierarchy gives its whole name, never one cut short.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "editor/foundation/nameutil.h"
#include "editor/model/attribute.h"
#include "editor/model/modelhooks.h"
#include "editor/model/netwalk_internal.h"
#include "editor/model/page.h"
#include "editor/model/pageservices.h"
#include "editor/model/refdes.h"
#include "editor/model/symitems.h"

namespace {

// The position in this table is the kind code: kindName indexes it and kindOfName returns the
// index found. Both also hold the length 5, so a new kind must change all three places.
const char* const markerKindNames[] = {"NODE", "CURRENT", "VOLTAGEDIFF", "VIEWPOINT", "DEVICE"};

constexpr unsigned msgPairMissing = 2848;           // "The other side of the marker pair is missing"
constexpr unsigned msgMarkerWireUnlabelled = 2847;  // "Markers will be ignored unless wire or bus is labeled..."

// Callers write through the pointer given back, not the one they looked up, because an older
// version of the item may still hold the latter.
attribute* ownAttribute(schitem* item, attribute* a) { return changeableAttribute(item, a); }

// Sets the attribute of that id to the value, or adds it hidden.
attribute* setOrAddHidden(schitem* item, int id, const char* value) {
    if (!item->attributes) item->attributes = new attrList;
    if (attribute* own = ownAttribute(item, item->attributes->findById(id))) {
        own->setValue(value);
        return own;
    }
    attribute* fresh = attribute::attributeById(id, value, 0);
    item->attributes->append(fresh);
    return fresh;
}

// Unlike setOrAddHidden, this leaves an attribute that is already there with the value it has.
void ensureHidden(schitem* item, int id, const char* value) {
    if (!item->attributes) item->attributes = new attrList;
    if (!item->attributes->findById(id)) item->attributes->append(attribute::attributeById(id, value, 0));
}

// Ignores case, so "IN1" starts with "in".
bool startsWith(const std::string& s, const char* head) { return strncasecmp(s.c_str(), head, std::strlen(head)) == 0; }

// The pieces of a marker's variable as the walk over its pin's connections finds them.
struct markerNameState {
    std::string name;
    std::string ref;
    schitem* item = nullptr;  // the item of the pin that named the net
    // A global name is written without the hierarchy path in front.
    bool global = false;
    // Set for an item drawn with a port symbol whose net name was not taken; markerVariable then
    // joins path and pin name with a colon.
    bool hier = false;
    // Tells a three-pin M symbol from one with more pins when a source current is written.
    int symbolPins = 0;
};

// The name a pin gives a marker; false when the pin names no net.
bool markerPinName(schitem* item, int pin, int viewerNames, markerNameState& st) {
    // One state serves a whole run of pins, so what an earlier pin left in the flags and the
    // reference has to go before this pin is judged.
    st.global = false;
    st.hier = false;
    st.item = item;
    st.ref.clear();
    const int type = symbolTypeOf(item);
    if (namesNoNet(type)) return false;
    const char* pinName = item->signalName(pin, nullptr);
    st.name = pinName ? pinName : "";
    if (type == 'h') {
        // Only a port has a net name; another item drawn with a port symbol keeps its pin name.
        if (auto* p = dynamic_cast<port*>(item); p && viewerNames == 0) {
            char net[1024];
            st.name = p->getNetName(net, sizeof net, nullptr);
            return !st.name.empty();
        }
        st.hier = true;
    } else if (type == 'g' || type == 'o') {
        // For these two symbol types the LABEL text replaces the pin name; only 'g' makes it
        // global.
        st.name = attributeText(item, ATTR_LABEL);
        st.global = type == 'g';
    }
    const symdef* s = item->symbolDef();
    st.symbolPins = s ? s->pinCount() : 0;
    // With viewerNames 0 the pin's net name and PKGREF are used, and an item without PKGREF keeps
    // its pin name and an empty reference. Otherwise the pin name goes with REFDES.
    if (viewerNames == 0) {
        if (hasAttribute(item, ATTR_PKGREF)) {
            if (const char* net = item->pinNetName(pin)) st.name = net;
            st.ref = attributeText(item, ATTR_PKGREF);
        }
    } else {
        if (hasAttribute(item, ATTR_REFDES)) st.ref = attributeText(item, ATTR_REFDES);
        // A pin name starting with '*' gives way to the pin's display name, and stays as it is
        // when there is none.
        if (!st.name.empty() && st.name[0] == '*') {
            char shown[256];
            if (item->pinDisplayName(pin, shown, sizeof shown)) st.name = shown;
        }
    }
    return !st.name.empty();
}

// The FUNCTION wrapped around the expression, "" without one.
std::string functionOf(const schitem* item) {
    const char* v = item->attributes ? item->attributes->getValueByName("FUNCTION") : nullptr;
    return v ? v : "";
}

// A bus name written for the viewer: {D[0:3]} for D[0-3] and D[0..3].
std::string viewerBusName(const std::string& v) {
    std::string out = "{";
    const size_t bracket = v.find('[');
    for (size_t i = 0; i < v.size(); ++i) {
        // Only separators behind the first bracket are rewritten, so a dash in the base name
        // survives: A-B[0-3] becomes {A-B[0:3]}.
        if (bracket != std::string::npos && i > bracket) {
            if (v[i] == '-') {
                out += ':';
                continue;
            }
            if (v[i] == '.' && i + 1 < v.size() && v[i + 1] == '.') {
                out += ':';
                ++i;
                continue;
            }
        }
        out += v[i];
    }
    return out + "}";
}

}  // namespace

// A kind code outside the table is stored as NODE, since kindName falls back to it. OSTLEVAR
// starts empty and is filled by markerViewerUpdate.
marker::marker(std::uint32_t id, int kindCode, symdef* definition) {
    itemId = id;
    setSymbol(definition, 1);
    recomputePinPositions();
    ensureHidden(this, ATTR_MARKERTYPE, kindName(kindCode));
    ensureHidden(this, ATTR_OSTLEVAR, "");
}

// This form adds no MARKERTYPE of its own; it sets only the colour and an empty OSTLEVAR.
marker::marker(std::uint32_t id, symdef* definition, const char* colourName, COLORREF colourValue) {
    itemId = id;
    setSymbol(definition, 1);
    recomputePinPositions();
    colour = colourValue;
    // As setColor: "None" or no name is no colour, so the viewer text gets no empty ";;".
    if (colourName && *colourName && strcasecmp(colourName, "None") != 0) ensureHidden(this, ATTR_COLOR, colourName);
    ensureHidden(this, ATTR_OSTLEVAR, "");
}

const char* marker::kindName(int code) {
    return code >= 0 && code < 5 ? markerKindNames[code] : markerKindNames[MARKER_NODE];
}

// An unknown or null name gives MARKER_NODE, so the result alone does not tell a real NODE from a
// failed lookup.
int marker::kindOfName(const char* name) {
    for (int i = 0; name && i < 5; ++i)
        if (strcasecmp(markerKindNames[i], name) == 0) return i;
    return MARKER_NODE;
}

// The numeric colour is stored in every case, the COLOR attribute only for a real colour name.
// Taking the attribute away is the work of clearColor.
void marker::setColor(COLORREF value, const char* name) {
    colour = value;
    if (!name || !*name || strcasecmp(name, "None") == 0) return;
    setOrAddHidden(this, ATTR_COLOR, name);
}

// Without the COLOR attribute, the next markerViewerUpdate writes no ";;" suffix. Only an
// attribute the symbol does not own may be deleted here.
void marker::clearColor() {
    colour = 0xFFFFFF;
    attribute* a = attributes ? attributes->findById(ATTR_COLOR) : nullptr;
    if (!a) return;
    if (a->isSymbolOwned()) attributes->remove(a);  // the symbol keeps its own
    else attributes->removeAndDelete(a);
}

// A null name asks the opposite question: 1 means the marker has no TOOL attribute at all. With a
// name, 1 means TOOL holds that name, in any case.
int marker::hasTool(const char* name) const {
    const char* tool = attributes ? attributes->getValueByName("TOOL") : nullptr;
    const bool present = attributes && attributes->findByName("TOOL");
    if (!name) return present ? 0 : 1;
    return tool && strcasecmp(tool, name) == 0 ? 1 : 0;
}

// Works in two stages: first find a name for what the marker touches, then write it in the form
// its kind needs. Returns 0 with the variable in out, or a message number with out empty. The path
// is put in front as given, so it must already end in its separator.
unsigned marker::markerVariable(int kindCode, const char* pathText, std::string& out, int viewerNames) {
    out.clear();
    const std::string path = pathText ? pathText : "";
    const bool current = kindCode == MARKER_CURRENT;
    unsigned code = current ? msgCurrentMarkerIgnored : msgMarkerIgnored;
    const std::vector<joinedConnection> joined = joinedConnections(this, 0);

    markerNameState st;
    bool found = false;
    // A pin of a global symbol wins over whatever else is joined, so it is looked for before the
    // connections are taken in order. If its name is empty, the ordinary search below still runs.
    for (const joinedConnection& c : joined) {
        if (c.isPin && symbolTypeOf(c.item) == 'g') {
            const char* n = c.item->signalName(c.pin, nullptr);
            st.name = n ? n : "";
            st.global = true;
            found = !st.name.empty();
            break;
        }
    }
    schitem* fallback = nullptr;
    point fallbackAt;
    for (size_t i = 0; !found && i < joined.size(); ++i) {
        const joinedConnection& c = joined[i];
        if (!c.isPin) {
            const char* label = c.item->signalName(-1, nullptr);
            if (current || kindCode == MARKER_DEVICE) {
                code = msgCurrentMarkerIgnored;
            } else if (!label || !*label) {
                // An unlabelled wire does not end the search, as a later connection may still give
                // a name. The last such wire and the point of contact are kept for the two
                // fallbacks below.
                fallback = c.item;
                fallbackAt = c.at;
                code = msgMarkerWireUnlabelled;
            }
            if (label && *label) {
                st.name = label;
                st.ref.clear();
                st.item = nullptr;
                st.global = st.hier = false;
                found = true;
            }
            continue;
        }
        found = markerPinName(c.item, c.pin, viewerNames, st);
    }
    if (!found && fallback) {
        schitem* item = nullptr;
        int pin = -1, signal = -1;
        // First fallback: ask the wire itself for the pin nearest to the marker.
        fallback->nearestPinDistance(&fallbackAt, &item, &pin, &signal);
        if (item) found = markerPinName(item, pin, viewerNames, st);
    }
    if (!found && fallback) {
        // An unlabelled wire's net is named by a pin the wire joins, the nearest to the marker first.
        std::vector<joinedConnection> ends = joinedConnections(fallback, fallback->ownerCopper() ? -1 : 0);
        // Squared distance is enough for ordering. With the marker at (10,10), a pin at (30,10)
        // scores 400 and one at (10,40) scores 900, so the first is tried first; the stable sort
        // keeps ties in walk order.
        auto distance = [&fallbackAt](const joinedConnection& c) {
            const long dx = c.at.x - fallbackAt.x, dy = c.at.y - fallbackAt.y;
            return dx * dx + dy * dy;
        };
        std::stable_sort(ends.begin(), ends.end(), [&distance](const joinedConnection& a, const joinedConnection& b) {
            return distance(a) < distance(b);
        });
        for (std::size_t i = 0; !found && i < ends.size(); ++i)
            if (ends[i].isPin) found = markerPinName(ends[i].item, ends[i].pin, viewerNames, st);
    }
    // The walk has left the most fitting refusal in code, such as the unlabelled wire message.
    if (!found) return code;

    const std::string n = legalNetSymbols(st.name);
    const std::string& r = st.ref;
    // The refusal is saved before code is cleared, because a device marker can still fail after a
    // name was found.
    const unsigned walkCode = code;
    code = 0;
    if (kindCode == MARKER_CURRENT) {
        const std::string templ = attributeText(st.item, ATTR_TEMPLATE);
        if (r.empty() || templ.empty()) return msgCurrentMarkerIgnored;
        // The first letter of the part's TEMPLATE gives the device type, which decides how a
        // current is written.
        const char letter = templ[0];
        const std::string f = functionOf(this);
        if (std::strchr("CDFHILRSVWcdfhilrsvw", letter)) {
            // For these devices the reference alone names the current, and the second pin sees it
            // reversed: R1 with path "A/" gives I(A/R1) at pin 1 and -I(A/R1) at pin 2.
            out = (n[0] == '2' || n[0] == '-' ? "-I" : "I") + f + "(" + path + r + ")";
        } else if (std::strchr("BJMQZbjmqz", letter)) {
            // On a three-pin M symbol the source current takes in the bulk current as well: pin
            // "s" of M1 gives (Is(M1)+IB(M1)).
            if ((letter == 'M' || letter == 'm') && (n[0] == 's' || n[0] == 'S') && st.symbolPins == 3)
                out = "(I" + n + f + "(" + path + r + ")+IB" + f + "(" + path + r + "))";
            else out = "I" + n + f + "(" + path + r + ")";
        } else if (!std::strchr("EGeg", letter) || (n != "1" && n != "2" && !startsWith(n, "in"))) {
            // Other devices name the current by reference and pin, as in I(U1:OUT). E and G parts
            // are refused at pins "1", "2" and those starting with "in".
            out = "I(" + path + r + ":" + n + ")";
        } else {
            return msgCurrentMarkerIgnored;
        }
        return 0;
    }
    if (kindCode == MARKER_DEVICE) {
        // A device marker names a part; one that reached only a wire (or a part without a
        // reference) keeps the walk's refusal rather than giving an empty variable as success.
        if (r.empty()) return walkCode;
        out = path + r;
        return 0;
    }
    if (!r.empty()) {
        // A pin of a part is written as reference and pin: path "A/", R1 and pin 2 give A/R1:2.
        out = path + r + ":" + n;
    } else if (st.hier && !path.empty()) {
        // The path's last character is its separator and the colon takes its place: "A/B/" with
        // pin IN gives A/B:IN.
        out = path.substr(0, path.size() - 1) + ":" + n;
    } else {
        // A name standing for a single bit loses its brackets, while a range keeps them for
        // viewerExpression to turn into a bus.
        const std::string name = bitRangeCount(n.c_str()) == 1 ? withoutBrackets(n) : n;
        out = (st.global ? std::string() : path) + name;
    }
    return code;
}

// Wraps the variable from markerVariable in the form the viewer reads. On any refusal out stays
// empty and the message number is returned.
unsigned marker::viewerExpression(page* pg, const char* pathText, std::string& out, int viewerNames) {
    const int k = kind();
    out.clear();
    std::string v;
    if (unsigned code = markerVariable(k, pathText, v, viewerNames)) return code;
    const std::string f = functionOf(this);
    switch (k) {
    case MARKER_VOLTAGEDIFF: {
        if (!hasAttribute(this, ATTR_NODE) || !hasAttribute(this, ATTR_LABEL)) return msgPairMissing;
        marker* twin = findTwinMarker(pg);
        if (!twin) return msgPairMissing;
        std::string w;
        if (unsigned code = twin->markerVariable(MARKER_VOLTAGEDIFF, pathText, w, viewerNames)) return code;
        // Both markers of a pair must write the same text, so the "+" side goes first whichever
        // one is asked. With "+" on A and "-" on B, each writes V(A,B).
        const bool plus = attributeText(this, ATTR_NODE) == "+";
        out = "V" + f + "(" + (plus ? v : w) + "," + (plus ? w : v) + ")";
        return 0;
    }
    case MARKER_NODE:
    case MARKER_DEVICE: {
        // A name covering more than one bit is put in braces before FUNCTION goes around it.
        const std::string shown = bitRangeCount(v.c_str()) > 1 ? viewerBusName(v) : v;
        out = f.empty() ? shown : f + "(" + shown + ")";
        return 0;
    }
    // A current variable already carries FUNCTION from markerVariable, so wrapping it here would
    // apply it twice.
    default: out = v; return 0;
    }
}

// Unlike markerVariable, which stops at the first name, this collects the names along all the
// wires and buses it reaches. Names come without duplicates, in the order found, those touching
// the marker first.
std::vector<std::string> marker::netNames(const char* pathText) {
    const std::string path = pathText ? pathText : "";
    std::vector<std::string> names;
    auto add = [&names](std::string name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    };
    std::vector<schitem*> conductors, seen;
    auto walk = [&](const std::vector<joinedConnection>& joined) {
        for (const joinedConnection& c : joined) {
            if (!c.item) continue;
            if (!c.isPin) {
                // A conductor is queued only once, which ends the walk on a net that closes into a
                // loop.
                if (std::find(seen.begin(), seen.end(), c.item) != seen.end()) continue;
                seen.push_back(c.item);
                conductors.push_back(c.item);
                const char* label = c.item->signalName(-1, nullptr);
                if (label && *label) add(path + label);
                continue;
            }
            const int type = symbolTypeOf(c.item);
            if (namesNoNet(type)) continue;
            if (type == 'g' || type == 'o') {
                const std::string label = attributeText(c.item, ATTR_LABEL);
                if (!label.empty()) add(type == 'g' ? label : path + label);
                continue;
            }
            const char* pinName = c.item->signalName(c.pin, nullptr);
            if (!pinName || !*pinName || !hasAttribute(c.item, ATTR_REFDES)) continue;
            add(path + attributeText(c.item, ATTR_REFDES) + ":" + legalNetSymbols(pinName));
        }
    };
    walk(joinedConnections(this, 0));
    // The walk appends to conductors while this loop runs, so it goes by index and reads the size
    // afresh; an iterator could be invalidated.
    for (std::size_t i = 0; i < conductors.size(); ++i) {
        schitem* c = conductors[i];
        walk(joinedConnections(c, c->ownerCopper() ? -1 : 0));
    }
    return names;
}

// The other half carries the same LABEL and the opposite NODE. Any NODE but "-" counts as the plus
// side here, and a marker is never its own twin.
marker* marker::findTwinMarker(page* pg) {
    if (!pg || kind() != MARKER_VOLTAGEDIFF) return nullptr;
    if (!hasAttribute(this, ATTR_LABEL)) return nullptr;
    const std::string label = attributeText(this, ATTR_LABEL);
    const char* other = attributeText(this, ATTR_NODE) == "-" ? "+" : "-";
    marker* twin = pg->findMarker(label.c_str(), other);
    return twin != this ? twin : nullptr;
}

// Returns the text given, or null when the marker is not one of a voltage pair or the text is
// null.
const char* marker::setMarkerNode(const char* nodeText) {
    if (kind() != MARKER_VOLTAGEDIFF || !nodeText) return nullptr;
    attribute* own = ownAttribute(this, attributes ? attributes->findById(ATTR_NODE) : nullptr);
    if (own) {
        own->setValue(nodeText);
    } else {
        if (!attributes) attributes = new attrList;
        attributes->append(attribute::attributeById(ATTR_NODE, nodeText));
    }
    return nodeText;
}

// Stores the expression in OSTLEVAR, with the colour behind it as in V(A,B);;RED. After a refusal
// the expression part is empty, so an outdated one does not linger.
unsigned marker::markerViewerUpdate(page* pg, const char* pathText) {
    std::string text;
    const unsigned code = viewerExpression(pg, pathText, text, 1);
    if (hasAttribute(this, ATTR_COLOR)) text += ";;" + attributeText(this, ATTR_COLOR);
    attribute* var = attributes ? attributes->findById(ATTR_OSTLEVAR) : nullptr;
    if (!var) {
        setOrAddHidden(this, ATTR_OSTLEVAR, text.c_str());
    } else if (text != var->value) {
        // Copy on write: an older version keeps the text it had.
        ownAttribute(this, var)->setValue(text.c_str());
    }
    return code;
}

// The path comes from the page's design; without a page or design it is empty.
int marker::markerViewerUpdate(page* pg, int) {
    const std::string path = pg && pg->design ? pg->design->hierarchyPathText() : std::string();
    return static_cast<int>(markerViewerUpdate(pg, path.c_str()));
}

// A result of 0 also covers a marker that is passed over: one with a TOOL attribute, in a design
// without a file path, or without a label. The empty label tells these from a built record, and
// for the first two id and kind are not written.
unsigned marker::markerViewerRecord(page* pg, const char* pathText, std::uint32_t* id, int* kindOut, std::string* label,
                                    std::string* expression) {
    if (label) label->clear();
    if (expression) expression->clear();
    if (!hasTool(nullptr)) return 0;
    if (pg && pg->design && !pg->design->hasFilePath()) return 0;
    if (id) *id = itemId;
    if (kindOut) *kindOut = kind();
    if (!hasAttribute(this, ATTR_LABEL)) return 0;
    const std::string text = attributeText(this, ATTR_LABEL);
    if (label) *label = text;
    if (text.empty()) return 0;
    std::string built;
    const unsigned code = viewerExpression(pg, pathText, built, 1);
    if (expression) *expression = built;
    return code;
}

// With no page there are no counters, so a null name leaves the label template unnumbered.
attribute* marker::assignLabel(schematic*, int, char* name, int* out, int* out2) {
    return assignLabelOn(nullptr, name, out, out2);
}

attribute* marker::assignLabelOn(page* pg, const char* textValue, int* changed, int* replaced) {
    attribute* label = attributes ? attributes->findById(ATTR_LABEL) : nullptr;
    // A fixed label refuses the change: null comes back and the two result integers are not
    // touched.
    if (label && (label->flags & ATTR_FIXED)) return nullptr;
    std::string value;
    if (textValue) {
        value = textValue;
    } else {
        // Without a given text, the current label or "MARKER?" serves as the template, numbered
        // when the page's design has counters.
        const std::string templ = label ? std::string(label->value) : std::string("MARKER?");
        refdesCounters* counters = pg && pg->design ? pg->design->referenceCounters() : nullptr;
        value = counters ? counters->expand(templ.c_str()) : templ;
    }
    attribute* own = ownAttribute(this, label);
    if (own) {
        own->setValue(value.c_str());
    } else {
        if (!attributes) attributes = new attrList;
        own = attribute::attributeById(ATTR_LABEL, value.c_str(), 13);
        attributes->append(own);
    }
    // The label now counts as automatic, and clearing ATTR_FIXED keeps it open to later
    // assignment.
    own->flags &= ~(ATTR_DERIVED | ATTR_ELSEWHERE | ATTR_FIXED);
    own->flags |= ATTR_AUTOMATIC;
    if (changed) *changed = 1;
    if (replaced) *replaced = 0;
    return own;
}

void marker::accumulateExtent(box* out) {
    if (out) bounds(out);
}
